#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SplitLanguage.h"

namespace quarzel {

// The SHA-256 hashes of a part set's files in the format of sha256sum, so that the standard
// tools of every system can check the parts: one line per file, 64 hex digits, two spaces,
// the file's name without its directory.
class TManifest {
  public:
    struct TEntry {
        std::string Name;
        std::string Hash;  // lower-case hex
        int Line = 0;      // where it stood in the file read, 0 for one added
    };

    explicit TManifest(TSplitLanguage Language = lanDE, std::string Path = {});

    // NAME.sha256 for the set of the original file NAME.
    static std::string FileName(const std::string& BaseName);
    // Reads the manifest at Path. Raises Exception naming Path for a file that cannot be
    // read or a line that is not in the format of sha256sum or names a file twice.
    static TManifest Load(const std::string& Path, TSplitLanguage Language);
    static TManifest Parse(std::string_view Text, const std::string& Path, TSplitLanguage Language);

    void Add(std::string Name, std::string Hash);
    // The expected hash of the file Name; nothing when no line names it.
    std::optional<std::string> Find(const std::string& Name) const;
    // The same; raises Exception naming Name where no line names it.
    std::string Expect(const std::string& Name) const;
    const std::vector<TEntry>& Entries() const { return FEntries; }
    std::string Text() const;
    // Writes the manifest to Path through a temporary file, so that it never exists
    // half-written.
    void Save(const std::string& Path) const;

    // Raises Exception when a line names a file that is not one of the parts of the set of
    // BaseName, or, where Count is given, a part numbered Count or higher or a part without
    // its line. The lines of the set's recovery parts belong to it.
    void CheckParts(const std::string& BaseName, std::optional<int> Count) const;
    // How many recovery parts of the set of BaseName the lines name, from BaseName.rec00 on
    // without a gap.
    int RecoveryParts(const std::string& BaseName) const;
    // How many data parts of the set of BaseName the lines name, from part 000 on without a
    // gap, at most Most.
    int DataParts(const std::string& BaseName, int Most) const;

  private:
    [[noreturn]] void RaiseInvalid(const std::string& Detail) const;

    TSplitLanguage FLanguage;
    std::string FPath;
    std::vector<TEntry> FEntries;
};

}  // namespace quarzel
