#pragma once

#include <optional>
#include <string>

#include "TFileStream.h"

namespace quarzel {

// New contents for Target, written into a file of their own in Target's directory (so on the
// same file system). Target stays as it is until Commit puts the new file in its place with
// one rename, which replaces a symbolic link named Target itself, never the file it leads to.
// A replacement that is neither committed nor kept is removed when it goes.
class TReplacementFile {
  public:
    // Creates the new file with the permissions of an existing Target; raises EFCreateError.
    explicit TReplacementFile(std::string Target);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    const std::string& Target() const { return FTarget; }
    // The new file's own name.
    const std::string& FileName() const { return FFileName; }
    // Open for writing until CloseStream.
    TFileStream& Stream() { return *FStream; }
    // Writes the data through to the medium and closes the stream; raises EWriteError.
    void CloseStream();
    // Puts the new file in Target's place for good; raises EWriteError naming Target.
    void Commit();
    // Leaves the new file on disk under its own name.
    void Keep();

  private:
    void CopyPermissions();
    void Remove();

    std::string FTarget;
    std::string FFileName;
    std::optional<TFileStream> FStream;
    bool FDone = false;
};

}  // namespace quarzel
