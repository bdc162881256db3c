#include "TReplacementFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "FileLock.h"
#include "FileSystem.h"
#include "Paths.h"
#include "StreamErrors.h"

namespace quarzel {

namespace {

constexpr int NameAttempts = 100;
constexpr std::size_t RandomLength = 6;
// Marks a file that is still being written, and only such a file: a kept one lacks it, and so
// do the hidden files of other programs.
constexpr std::string_view InProgress = ".quarzel";
constexpr std::string_view Letters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::atomic<bool> UnnamedFiles = true;

// The random part, the files that this process has open, and the lock of both: a recovery
// pass writes on a thread of its own.
std::mutex Guard;
std::vector<TFileIdentity> OpenHere;

std::string RandomPart() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
    const std::lock_guard lock(Guard);
    std::string part(RandomLength, ' ');
    for (char& letter : part) {
        letter = Letters[pick(random)];
    }
    return part;
}

void NoteOpen(TFileIdentity File) {
    const std::lock_guard lock(Guard);
    OpenHere.push_back(File);
}

void NoteClosed(TFileIdentity File) {
    const std::lock_guard lock(Guard);
    if (const auto found = std::ranges::find(OpenHere, File); found != OpenHere.end()) {
        OpenHere.erase(found);
    }
}

// Where a lock is only the process's own (NFS maps flock to byte-range locks), it cannot tell
// a file of this run from a leftover.
bool OpenHereNow(TFileIdentity File) {
    const std::lock_guard lock(Guard);
    return std::ranges::find(OpenHere, File) != OpenHere.end();
}

// "DIR/.NAME." beside Target, NAME cut short, never inside a character, so that a name of
// the stem, the random part and Ending fits Limit. A bare name stays in the current directory.
std::string HiddenStem(const std::string& Target, std::size_t Limit, std::string_view Ending) {
    const std::size_t at = Target.rfind('/') + 1;
    std::string name = Target.substr(at);
    const std::size_t around = 2 + RandomLength + Ending.size();
    const std::size_t room = Limit > around ? Limit - around : 0;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return Target.substr(0, at) + "." + name + ".";
}

bool IsInProgressName(std::string_view Name, std::string_view Stem) {
    if (Name.size() != Stem.size() + RandomLength + InProgress.size() || !Name.starts_with(Stem) ||
        !Name.ends_with(InProgress)) {
        return false;
    }
    return std::ranges::all_of(Name.substr(Stem.size(), RandomLength),
                               [](char Letter) { return Letters.find(Letter) != Letters.npos; });
}

// A leftover goes only while this run holds its lock, and only where its name still leads to
// the file that was locked.
void RemoveIfLeftOver(const std::string& Path) {
    const int handle = ::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(handle, &opened) == 0 && S_ISREG(opened.st_mode) &&
        !OpenHereNow({static_cast<std::uint64_t>(opened.st_dev),
                      static_cast<std::uint64_t>(opened.st_ino)}) &&
        LockForWriting(handle) == 0 && ::lstat(Path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        (void)::unlink(Path.c_str());
    }
    // Only read from, never written.
    (void)::close(handle);
}

// Files that runs killed or cut off by a power loss left in the middle of their writing: their
// in-progress names for this Stem, unheld. Removing them is a courtesy to the user, not this
// run's task: one that cannot go (a folder that cannot be read, a file of another user) stays
// for a run that can, and nothing is reported.
void RemoveLeftovers(const std::string& Stem) {
    const std::string dir = ExtractFileDir(Stem);
    const std::string start = ExtractFileName(Stem);
    std::vector<std::string> found;
    DIR* const listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (IsInProgressName(entry->d_name, start)) {
            found.push_back(Stem.substr(0, Stem.size() - start.size()) + entry->d_name);
        }
    }
    (void)::closedir(listing);
    for (const std::string& path : found) {
        RemoveIfLeftOver(path);
    }
}

// From /proc, since umask(2) would change it for every thread while it asks. Where it cannot
// be read, a new file stays its owner's alone.
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
        }
    }
    return 0077;
}

std::string HandlePath(int Handle) {
    return "/proc/self/fd/" + std::to_string(Handle);
}

// A file without a name gets one through /proc: 0 or the errno.
int LinkUnnamed(int Handle, const std::string& Name) {
    return ::linkat(AT_FDCWD, HandlePath(Handle).c_str(), AT_FDCWD, Name.c_str(),
                    AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// Renames without replacing an existing To: 0 or the errno, EEXIST for an existing To.
int RenameAside(const std::string& From, const std::string& To) {
    if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without that kind of rename: a second name, then the first goes.
    if (::link(From.c_str(), To.c_str()) != 0) {
        return errno;
    }
    return ::unlink(From.c_str()) == 0 ? 0 : errno;
}

}  // namespace

TReplacementFile::TReplacementFile(std::string Target)
    : FTarget(std::move(Target)), FNameLimit(NameLimit(ExtractFileDir(FTarget))) {
    CheckNameFits(FTarget);
    RemoveLeftovers(HiddenStem(FTarget, FNameLimit, InProgress));
    try {
        if (!CreateUnnamed()) {
            CreateNamed();
        }
        CopyPermissions();
    } catch (...) {
        Remove();
        throw;
    }
}

TReplacementFile::~TReplacementFile() {
    if (!FDone) {
        Remove();
    }
}

void TReplacementFile::SetUnnamedFiles(bool Allowed) {
    UnnamedFiles = Allowed;
}

bool TReplacementFile::CreateUnnamed() {
    if (!UnnamedFiles) {
        return false;
    }
    const std::string dir = ExtractFileDir(FTarget);
    const int handle =
        ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Whatever refused it, a named file tells what is wrong, if anything is.
    if (handle < 0) {
        return false;
    }
    struct stat linkable {};
    if (::stat(HandlePath(handle).c_str(), &linkable) != 0) {
        // An empty file that nothing else knows: closing it loses nothing.
        (void)::close(handle);
        return false;
    }
    FFileName = HiddenStem(FTarget, FNameLimit, "") + RandomPart();
    TakeHandle(handle);
    return true;
}

void TReplacementFile::CreateNamed() {
    const std::string stem = HiddenStem(FTarget, FNameLimit, InProgress);
    for (int attempt = 1;; ++attempt) {
        // Its random part is of Letters too, and it tries another name where one is taken.
        FFileName = stem + std::string(RandomLength, 'X') + std::string(InProgress);
        const int handle =
            ::mkostemps(FFileName.data(), static_cast<int>(InProgress.size()), O_CLOEXEC);
        if (handle < 0) {
            throw EFCreateError(FFileName, errno);
        }
        try {
            TakeHandle(handle);
        } catch (const EStreamError& error) {
            // This run made that name, so it goes again; a lock refused means that another
            // run took the fresh file for a leftover.
            (void)::unlink(FFileName.c_str());
            if (error.ErrorCode() != EWOULDBLOCK || attempt == NameAttempts) {
                throw;
            }
            (void)Release();
            continue;
        }
        struct stat info {};
        if (::fstat(FHold, &info) != 0) {
            const int error = errno;
            (void)::unlink(FFileName.c_str());
            throw EFCreateError(FFileName, error);
        }
        // Zero links: removed as a leftover before this run locked it.
        if (info.st_nlink > 0) {
            FNamed = true;
            return;
        }
        (void)Release();
    }
}

void TReplacementFile::TakeHandle(int Handle) {
    FStream.emplace(Handle, FFileName, fmCreateNew);
    FHold = ::fcntl(FStream->Handle(), F_DUPFD_CLOEXEC, 0);
    if (FHold < 0) {
        throw EFCreateError(FFileName, errno);
    }
    NoteOpen(FStream->Identity());
}

void TReplacementFile::CopyPermissions() {
    struct stat existing {};
    mode_t mode = 0;
    // A symbolic link is replaced as it is, never followed: not even for the mode of the file
    // it leads to, which may be another user's.
    if (::lstat(FTarget.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    } else if (FNamed) {
        // mkostemps makes its file for the owner alone; it gets what a new file gets, unless
        // the file system shows a mode of its own (FAT), which it would refuse to change.
        struct stat made {};
        if (::fstat(FStream->Handle(), &made) != 0) {
            throw EFCreateError(FFileName, errno);
        }
        if ((made.st_mode & 07777) != (S_IRUSR | S_IWUSR)) {
            return;
        }
        mode = 0666 & ~ProcessUmask();
    } else {
        return;
    }
    if (::fchmod(FStream->Handle(), mode) != 0) {
        throw EFCreateError(FFileName, errno);
    }
}

// Closes the stream and the hold, which releases the lock; 0 or the errno of the hold's close.
int TReplacementFile::Release() {
    if (FStream) {
        NoteClosed(FStream->Identity());
        FStream.reset();
    }
    if (FHold < 0) {
        return 0;
    }
    const int closed = ::close(FHold);
    FHold = -1;
    return closed == 0 || errno == EINTR ? 0 : errno;
}

// Reached only on a way out that already reports an error or a stop, and the file is this
// run's own scratch: there is nothing more to tell when it cannot go. It goes while this run
// still holds it.
void TReplacementFile::Remove() {
    if (FNamed) {
        (void)::unlink(FFileName.c_str());
    }
    (void)Release();
}

void TReplacementFile::CloseStream() {
    FStream->Flush();
    FStream->Close();
}

std::unique_ptr<TFileStream> TReplacementFile::ReadBack() const {
    // The hold's own position, which nothing else uses.
    const int handle = ::fcntl(FHold, F_DUPFD_CLOEXEC, 0);
    if (handle < 0) {
        throw EFOpenError(FFileName, errno);
    }
    if (::lseek(handle, 0, SEEK_SET) != 0) {
        const int error = errno;
        (void)::close(handle);
        throw EFOpenError(FFileName, error);
    }
    return std::make_unique<TFileStream>(handle, FFileName, fmShareDenyNone);
}

// A name of Stem, a random part and Ending, for a file without one or in place of its
// in-progress name; raises EWriteError naming Failing.
void TReplacementFile::GiveName(const std::string& Stem, const std::string& Ending,
                                const std::string& Failing) {
    for (int attempt = 1;; ++attempt) {
        const std::string name = Stem + RandomPart() + Ending;
        const int error = FNamed ? RenameAside(FFileName, name) : LinkUnnamed(FHold, name);
        if (error == 0) {
            FFileName = name;
            FNamed = true;
            return;
        }
        if (error != EEXIST || attempt == NameAttempts) {
            throw EWriteError(Failing, error);
        }
    }
}

void TReplacementFile::Commit() {
    if (FStream->IsOpen()) {
        CloseStream();
    }
    // A link cannot replace Target: the file takes a name of its own first, which the lock
    // still guards.
    if (!FNamed) {
        GiveName(HiddenStem(FTarget, FNameLimit, InProgress), std::string(InProgress), FTarget);
    }
    if (::rename(FFileName.c_str(), FTarget.c_str()) != 0) {
        throw EWriteError(FTarget, errno);
    }
    FDone = true;
    if (const int error = Release()) {
        throw EWriteError(FTarget, error);
    }
    SyncDirectory(ExtractFileDir(FTarget));
}

void TReplacementFile::Keep() {
    if (FStream->IsOpen()) {
        CloseStream();
    }
    GiveName(HiddenStem(FTarget, FNameLimit, ""), "", FFileName);
    FDone = true;
    if (const int error = Release()) {
        throw EWriteError(FFileName, error);
    }
    SyncDirectory(ExtractFileDir(FFileName));
}

}  // namespace quarzel
