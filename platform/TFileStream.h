#pragma once

#include <string>
#include <vector>

#include "platform/THandleStream.h"

namespace quarzel {

// An open regular file held without sharing: other openers that also lock (a second stream on
// the same file, another Quarzel process) are refused while this one lives. No open waits:
// a name that leads to no regular file (a directory, pipe, device or socket, a file under /proc
// or /sys, or any other whose size says 0 but that yields data) is refused before anything is read
// or written, and so is a file to be written that is one of Spare (a file that the run reads). An
// existing file is cut by fmCreate only once all of that has passed. No file is written through
// a symbolic link: fmCreate replaces a link at its name by a new file (one that leads to a file
// of Spare is refused), fmOpenWrite refuses it.
class TFileStream : public THandleStream {
  public:
    // Raises EFOpenError (EFCreateError for the create modes) naming the file and the system's
    // reason, ENotRegularFile or ESameFileError.
    TFileStream(std::string FileName, TFileMode Mode, const std::vector<TFileIdentity>& Spare = {});
    // Takes over Handle, a file opened for Mode (a file without a name, one opened twice), and
    // checks and locks it as an open by name would; FileName names it in messages. The handle
    // is closed when that fails.
    TFileStream(int Handle, std::string FileName, TFileMode Mode);
    ~TFileStream() override;

  private:
    int OpenByName(const std::vector<TFileIdentity>& Spare) const;
    void RemoveLink(const std::vector<TFileIdentity>& Spare) const;
    int OpenFlags() const;
    bool Creating() const { return FMode == fmCreate || FMode == fmCreateNew; }
    void RefuseSpecialName() const;
    void CheckOpenFile(const std::vector<TFileIdentity>& Spare);
    bool OnKernelFileSystem() const;
    void ProbeEmptyFile();
    void MakeReady();
    [[noreturn]] void RaiseOpenError(int ErrorCode) const;
};

}  // namespace quarzel
