#pragma once

#include <string>

#include "engine/SplitLanguage.h"

namespace quarzel::cli {

// quarzel-cli repair: checks a part set against its manifest and rebuilds every missing or
// damaged part, recovery parts included, in place from the others.
class TRepairCommand {
  public:
    // Original: the path of the original file (or of its part 000).
    // Quiet: nothing but errors.
    TRepairCommand(const std::string& Original, TSplitLanguage Language, bool Quiet);
    // The exit status.
    int Run();

  private:
    const char* Tr(const char* German, const char* English) const;

    std::string FDir;
    std::string FBaseName;
    TSplitLanguage FLanguage;
    bool FQuiet;
};

}  // namespace quarzel::cli
