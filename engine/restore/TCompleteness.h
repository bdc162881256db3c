#pragma once

#include <optional>
#include <string>

#include "platform/SplitLanguage.h"

namespace quarzel {

// Which parts of a set are there, told by its part 000.
class TCompleteness {
  public:
    TCompleteness(std::string Dir, std::string BaseName, TSplitLanguage Language);

    // The part files that are missing, each followed by "\n"; part 000 alone, without "\n",
    // when it is missing or empty.
    std::string MissingFiles() const;
    // The count that part 000 tells; 0 for an empty part 000, -1 where it is missing.
    int ExpectedFileCount() const;
    // The count that the part 000 at FirstFile tells; 0 where it cannot tell.
    static int CountOfFirstFile(const std::string& FirstFile);
    // The same, none where it cannot tell (missing, empty or unreadable).
    static std::optional<int> ReadableCount(const std::string& FirstFile);

  private:
    std::string PartName(int No) const;

    std::string FDir;
    std::string FBaseName;
    TSplitLanguage FLanguage;
};

}  // namespace quarzel
