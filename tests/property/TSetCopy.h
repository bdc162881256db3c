#pragma once

#include <string>
#include <vector>

#include "TDamage.h"
#include "support/TestFiles.h"

namespace quarzel::test {

// The files of a part set as they were written, parts and recovery parts, so that what a
// damage or a repair left of them can be told.
class TSetCopy {
  public:
    // Reads Paths, each a regular file.
    explicit TSetCopy(const std::vector<std::string>& Paths);

    std::vector<TSetFile> Files() const;
    const std::vector<std::string>& Paths() const { return FPaths; }
    // As written.
    const std::vector<TBytes>& Bytes() const { return FBytes; }
    // The file names that are no regular file with their bytes as written, links not followed.
    std::vector<std::string> Lost() const;

  private:
    std::vector<std::string> FPaths;
    std::vector<TBytes> FBytes;
};

}  // namespace quarzel::test
