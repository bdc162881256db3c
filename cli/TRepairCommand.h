#pragma once

#include <string>
#include <vector>

#include "cli/TCliCommand.h"
#include "platform/SplitLanguage.h"

namespace quarzel::cli {

// quarzel-cli repair: runs the engine's repair of a part set and tells what it did, on
// standard output and as the exit status.
class TRepairCommand : public TCliCommand {
  public:
    // Original: the path of the original file (or of its part 000).
    // Quiet: nothing but errors.
    TRepairCommand(const std::string& Original, TSplitLanguage Language, bool Quiet);
    // The exit status.
    int Run() override;
    // For verify, after its count of a set that is not whole: whether repair can rebuild what
    // is lost, from the same examination as Run, with a space in front; empty for a set
    // without recovery parts. Whole: the names of the files that match their lines.
    std::string Outlook(const std::vector<std::string>& Whole) const;

  private:
    std::string FDir;
    std::string FBaseName;
    TSplitLanguage FLanguage;
    bool FQuiet;
};

}  // namespace quarzel::cli
