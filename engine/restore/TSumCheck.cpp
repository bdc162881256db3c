/*
 * Reads the restored data, or the destination file as it stands, through the block copy with no
 * output, XOR-summing the bytes against the run's checksum, and settles the restored file by the
 * result.
 */
#include "engine/restore/TSumCheck.h"

#include "engine/restore/TRestoredFile.h"
#include "engine/run/TBlockCopy.h"
#include "engine/run/TRunContext.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/TFileStream.h"

namespace quarzel {

bool TSumCheck::Run(std::unique_ptr<TRestoredFile> Restored, std::uint8_t PassedSum) {
    const TSplitterSettings& settings = FRun.Settings();
    FUnverifiedFile.clear();
    // A stream cannot be read back, so the sum the restore passed is what gets compared.
    if (settings.DestStream != nullptr) {
        return PassedSum == FRun.CheckSum();
    }
    const std::string name = JoinPath(settings.DestDir, settings.BaseName);
    if (!Restored && !FileExists(name)) {
        return false;
    }
    // The restore's data are read through its own hold: they may have no name yet.
    const std::unique_ptr<TFileStream> file =
        Restored ? Restored->ReadData() : std::make_unique<TFileStream>(name, fmOpenRead);
    std::uint8_t sum = 0;
    const bool finished = FCopy.Copy(*file, nullptr, file->Size(), &sum, [this](int percent) {
        return FRun.Raise(FRun.Events().OnSumCheckProgress, percent);
    });
    file->Close();
    const bool passed = finished && sum == FRun.CheckSum();
    // A pass commits the data; a finished copy that failed keeps them under their own name and
    // reports it; a copy stopped from the progress event calls neither Commit nor Keep.
    if (Restored && passed) {
        Restored->Commit();
    } else if (Restored && finished) {
        Restored->Keep();
        FUnverifiedFile = Restored->DataFile();
    }
    return passed;
}

}  // namespace quarzel
