#pragma once

#include <string>

#include "cli/TCliCommand.h"
#include "platform/SplitLanguage.h"

namespace quarzel::cli {

// quarzel-cli verify: every file of a set against its manifest, each one that is not whole on
// a line of standard output, then the count and whether repair can mend it.
class TVerifyCommand : public TCliCommand {
  public:
    // Original: the path that names the set.
    TVerifyCommand(std::string Original, TSplitLanguage Language);
    int Run() override;

  private:
    std::string FOriginal;
    TSplitLanguage FLanguage;
};

}  // namespace quarzel::cli
