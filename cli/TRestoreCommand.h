#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cli/TSplitterCommand.h"

namespace quarzel::cli {

// quarzel-cli restore: a part set joined into its original, or onto standard output.
class TRestoreCommand : public TSplitterCommand {
  public:
    TRestoreCommand(TCliOptions Options, TSplitLanguage Language, const TApplication& App)
        : TSplitterCommand(std::move(Options), Language, App) {}
    int Run() override;

  private:
    std::string PlacedText(const std::string& FileName) const override;
    std::string MissingParts(const std::string& PartsDir);
    std::int64_t PartBytes(const std::string& PartsDir, int No, int Parts);
    std::int64_t TotalBytes(const std::string& PartsDir, int Parts);

    // The data bytes of each part that the restore has seen, kept when its medium goes.
    std::map<int, std::int64_t> FSeenBytes;
};

}  // namespace quarzel::cli
