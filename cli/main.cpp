/*
 * Hands the arguments after the program name to RunCli and returns its status.
 */
#include "cli/RunCli.h"

int main(int argc, char** argv) {
    return quarzel::cli::RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
