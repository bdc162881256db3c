#pragma once

#include <cstdint>

#include "cli/TSplitterCommand.h"

namespace quarzel::cli {

// quarzel-cli split: a file or standard input into a part set.
class TSplitCommand : public TSplitterCommand {
  public:
    TSplitCommand(TCliOptions Options, TSplitLanguage Language, const TApplication& App)
        : TSplitterCommand(std::move(Options), Language, App) {}
    int Run() override;

  private:
    std::string PlacedText(const std::string& FileName) const override;
    std::int64_t PartBytes(int No, int Parts, std::int64_t SourceBytes) const;
};

}  // namespace quarzel::cli
