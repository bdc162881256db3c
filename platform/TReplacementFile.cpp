#include "TReplacementFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "FileSystem.h"
#include "Paths.h"
#include "StreamErrors.h"

namespace quarzel {

namespace {

constexpr int NameAttempts = 100;

// A hidden name beside Target that no other writer has reason to choose.
std::string CandidateName(const std::string& Target) {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string suffix(6, ' ');
    for (char& letter : suffix) {
        letter = Letters[pick(random)];
    }
    // A bare name stays in the current directory.
    const std::size_t name = Target.rfind('/') + 1;
    return Target.substr(0, name) + "." + Target.substr(name) + "." + suffix;
}

}  // namespace

TReplacementFile::TReplacementFile(std::string Target) : FTarget(std::move(Target)) {
    for (int attempt = 1; !FStream; ++attempt) {
        try {
            FStream.emplace(CandidateName(FTarget), fmCreateNew);
        } catch (const EFCreateError& error) {
            if (error.ErrorCode() != EEXIST || attempt == NameAttempts) {
                throw;
            }
        }
    }
    FFileName = FStream->FileName();
    try {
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

// Reached only on a way out that already reports an error or a stop, and the file is this
// run's own scratch: there is nothing more to tell when it cannot go.
void TReplacementFile::Remove() {
    FStream.reset();
    (void)::unlink(FFileName.c_str());
}

void TReplacementFile::CopyPermissions() {
    struct stat existing {};
    if (::stat(FTarget.c_str(), &existing) == 0 &&
        ::fchmod(FStream->Handle(), existing.st_mode & 07777) != 0) {
        throw EFCreateError(FFileName, errno);
    }
}

void TReplacementFile::CloseStream() {
    FStream->Flush();
    FStream->Close();
}

void TReplacementFile::Commit() {
    if (FStream->IsOpen()) {
        CloseStream();
    }
    if (::rename(FFileName.c_str(), FTarget.c_str()) != 0) {
        throw EWriteError(FTarget, errno);
    }
    FDone = true;
    SyncDirectory(ExtractFileDir(FTarget));
}

void TReplacementFile::Keep() {
    if (FStream->IsOpen()) {
        CloseStream();
    }
    FDone = true;
}

}  // namespace quarzel
