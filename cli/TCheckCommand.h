#pragma once

#include <string>

#include "cli/TCliCommand.h"
#include "platform/SplitLanguage.h"

namespace quarzel::cli {

// quarzel-cli check: whether every part of a set is there, the missing ones listed on
// standard output.
class TCheckCommand : public TCliCommand {
  public:
    // Original: the path that names the set.
    TCheckCommand(std::string Original, TSplitLanguage Language);
    int Run() override;

  private:
    std::string FOriginal;
    TSplitLanguage FLanguage;
};

}  // namespace quarzel::cli
