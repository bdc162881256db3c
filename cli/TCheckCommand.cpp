/*
 * Reports which parts of a set are missing. The splitter lists the missing part names, and the
 * output form depends on whether standard output is a terminal.
 */
#include "cli/TCheckCommand.h"

#include <unistd.h>

#include <iostream>

#include "cli/CliTexts.h"
#include "cli/ExitStatus.h"
#include "engine/FileSplitter.h"

namespace quarzel::cli {

TCheckCommand::TCheckCommand(std::string Original, TSplitLanguage Language)
    : FOriginal(std::move(Original)), FLanguage(Language) {}

int TCheckCommand::Run() {
    TFileSplitter splitter;
    splitter.SetLanguage(FLanguage);
    splitter.SetSourceFile(FOriginal);
    const std::string missing = splitter.FilesComplete();
    // A script reading the output wants the paths alone.
    const bool forPeople = ::isatty(STDOUT_FILENO);
    // With nothing missing, a script gets no output at all and relies on exit status 0.
    if (missing.empty()) {
        if (forPeople) {
            std::cout << AllFilesFoundText(FLanguage) << '\n';
        }
        return exSuccess;
    }
    // A terminal gets a heading line before the names; otherwise only the names are written, each
    // ending in a line feed.
    std::cout << (forPeople ? MissingPartsText(FLanguage, missing) : MissingPartsLines(missing));
    return exPartsMissing;
}

}  // namespace quarzel::cli
