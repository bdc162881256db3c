#pragma once

#include <memory>
#include <optional>
#include <string>

#include "TFileStream.h"

namespace quarzel {

// New contents for Target, written into a file of their own in Target's directory (so on the
// same file system). Target stays as it is until Commit puts the new file in its place with
// one rename, which replaces a symbolic link named Target itself, never the file it leads to.
// Where the file system offers it the new file has no name until then, so that a run that is
// killed or loses its power leaves nothing behind; elsewhere it is written under the hidden
// name ".NAME.XXXXXX.quarzel", and every new file removes those of its name that no run holds
// any more. A replacement that is neither committed nor kept is removed when it goes; a kept
// one gets the hidden name ".NAME.XXXXXX", which no run removes. A hidden name is cut short
// where its directory could not hold it.
class TReplacementFile {
  public:
    // Creates the new file with the permissions of an existing Target (for a symbolic link
    // those of a new file); raises EFCreateError, also for a Target whose name its directory
    // cannot hold.
    explicit TReplacementFile(std::string Target);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    const std::string& Target() const { return FTarget; }
    // The new file's own name, which names it in messages: where it is written, or for a file
    // without a name, where Keep would leave it.
    const std::string& FileName() const { return FFileName; }
    // Open for writing until CloseStream.
    TFileStream& Stream() { return *FStream; }
    // Writes the data through to the medium and closes the stream; raises EWriteError.
    void CloseStream();
    // The data from their start, for this run alone, after CloseStream; raises EFOpenError.
    std::unique_ptr<TFileStream> ReadBack() const;
    // Puts the new file in Target's place for good; raises EWriteError naming Target.
    void Commit();
    // Leaves the new file on disk under a hidden name of its own, FileName from then on, and
    // that name on the medium; raises EWriteError.
    void Keep();

    // false: every new file gets a name from the start, as on a file system without unnamed
    // files; for tests.
    static void SetUnnamedFiles(bool Allowed);

  private:
    bool CreateUnnamed();
    void CreateNamed();
    void TakeHandle(int Handle);
    void CopyPermissions();
    void GiveName(const std::string& Stem, const std::string& Ending, const std::string& Failing);
    int Release();
    void Remove();

    std::string FTarget;
    std::size_t FNameLimit = 0;
    std::string FFileName;
    std::optional<TFileStream> FStream;
    // The open file beyond the stream: it holds the lock that tells other runs the file is in
    // use, and a file without a name itself, until the file is in place, kept or gone.
    int FHold = -1;
    bool FNamed = false;
    bool FDone = false;
};

}  // namespace quarzel
