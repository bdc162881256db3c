/*
 * Records every entry below a folder as a line of text from lstat, keyed by its path relative to
 * that folder, and compares two such records taken at different times. Differences walks the union
 * of both records' names in sorted order. It writes one line for each name whose text differs, and
 * a name absent on one side reads "nothing".
 */
#include "TFolderSnapshot.h"

#include <sys/stat.h>

#include <filesystem>

namespace quarzel::test {

namespace {

namespace fs = std::filesystem;

// The nanoseconds are not zero-padded, so these strings serve for equality only; the dot keeps
// seconds and nanoseconds apart.
std::string Time(const timespec& Time) {
    return std::to_string(Time.tv_sec) + "." + std::to_string(Time.tv_nsec);
}

std::string Describe(const fs::path& Path) {
    struct stat info {};
    // lstat describes a link as itself rather than its target; an entry that cannot be read still
    // gets a line, so its change shows.
    if (::lstat(Path.c_str(), &info) != 0) {
        return "unreadable";
    }
    if (S_ISLNK(info.st_mode)) {
        return "link to " + fs::read_symlink(Path).string();
    }
    const std::string kind = S_ISDIR(info.st_mode)   ? "folder"
                             : S_ISREG(info.st_mode) ? "file"
                                                     : "special file";
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits, since the type is
    // already named by the kind word. The inode tells a file replaced under the same name.
    const std::string entry = kind + " mode " + std::to_string(info.st_mode & 07777) + " inode " +
                              std::to_string(info.st_ino);
    // A folder's times move with every name made inside; the names are compared anyway.
    if (!S_ISREG(info.st_mode)) {
        return entry;
    }
    return entry + ", " + std::to_string(info.st_size) + " bytes, modified " + Time(info.st_mtim) +
           ", status changed " + Time(info.st_ctim);
}

}  // namespace

TFolderSnapshot::TFolderSnapshot(const std::string& Dir) {
    // By default this iterator does not descend through links to folders, so their contents are
    // not recorded twice.
    for (const auto& entry : fs::recursive_directory_iterator(Dir)) {
        // Lexically: a link is named as itself, not as what it leads to.
        FEntries[entry.path().lexically_relative(Dir).string()] = Describe(entry.path());
    }
}

std::vector<std::string> TFolderSnapshot::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, ignored] : FEntries) {
        names.push_back(name);
    }
    return names;
}

std::string TFolderSnapshot::Differences(const TFolderSnapshot& Later,
                                         const std::set<std::string>& Except) const {
    // The union is built only for its keys; which side's text insert keeps does not matter,
    // because both sides are looked up again below.
    std::map<std::string, std::string> names = FEntries;
    names.insert(Later.FEntries.begin(), Later.FEntries.end());
    std::string lines;
    for (const auto& [name, ignored] : names) {
        const auto before = FEntries.find(name);
        const auto after = Later.FEntries.find(name);
        const std::string was = before == FEntries.end() ? "nothing" : before->second;
        const std::string now = after == Later.FEntries.end() ? "nothing" : after->second;
        // A name missing on both sides cannot occur, because every name comes from one of the two
        // records.
        if (was != now && !Except.contains(name)) {
            lines += name + ": was " + was + ", is " + now + "\n";
        }
    }
    return lines;
}

}  // namespace quarzel::test
