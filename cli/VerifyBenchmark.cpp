// Runs the engine's checksum verification over one file, exactly as a restore does after
// joining, so that the benchmark can time the verification alone. Not installed.

#include <iostream>

#include "engine/FileSplitter.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] != '/') {
        std::cerr << "usage: quarzel-verify-benchmark /FULL/PATH/OF/FILE\n";
        return 2;
    }
    quarzel::TFileSplitter splitter;
    splitter.SetSourceFile(argv[1]);
    splitter.SetDestDir(quarzel::ExtractFileDir(argv[1]));
    // The expected byte is not known here; the work done is the same either way.
    splitter.SumCheck();
    return 0;
}
