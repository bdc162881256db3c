#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quarzel::test {

// Every entry below a folder, links not followed: its kind, mode and inode, for a file its
// size and its times of change (the status change time moves with every write, and no
// program can set it back), for a link its target. Nothing is opened.
class TFolderSnapshot {
  public:
    explicit TFolderSnapshot(const std::string& Dir);

    std::vector<std::string> Names() const;
    bool Holds(const std::string& Name) const { return FEntries.contains(Name); }
    // One line for each name that Later holds differently, the names in Except left out.
    std::string Differences(const TFolderSnapshot& Later,
                            const std::set<std::string>& Except) const;

  private:
    std::map<std::string, std::string> FEntries;
};

}  // namespace quarzel::test
