#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TFileStream.h"
#include "platform/TReplacementFile.h"

namespace quarzel {

// The file a restore writes. An existing file of that name is held for the run, so that no
// other run reads, writes or replaces it meanwhile, and stays as it is; the joined data go
// into a replacement beside it, which takes its place only once they have been verified.
class TRestoredFile {
  public:
    // Refuses an existing file of that name that is no regular file, that another run holds
    // or that is one of Parts, before anything is written.
    TRestoredFile(const std::string& FileName, const std::vector<TFileIdentity>& Parts);

    TFileStream& Stream() { return FReplacement.Stream(); }
    // The data written through to the medium.
    void Close();
    // The data to verify, after Close.
    std::unique_ptr<TFileStream> ReadData() const { return FReplacement.ReadBack(); }
    // The name of the data in messages, and where Keep leaves them.
    const std::string& DataFile() const { return FReplacement.FileName(); }
    // The verified data take the place of the restored file.
    void Commit();
    // The data stay in DataFile, the existing file as it is.
    void Keep();

  private:
    std::optional<TFileStream> FExisting;
    TReplacementFile FReplacement;
};

}  // namespace quarzel
