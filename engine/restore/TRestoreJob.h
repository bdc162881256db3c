#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/restore/TPartCheck.h"
#include "platform/THandleStream.h"

namespace quarzel {

class TArrivingParts;
class TBlockCopy;
class TFileStream;
class TRecoveryRepair;
class TRestoredFile;
class TRunContext;
class TWriteBehind;

// Joins a part set back into the restored file, or into the destination stream, checking
// each part against the manifest where there is one and rebuilding from the recovery parts a
// part that is missing or damaged.
class TRestoreJob {
  public:
    TRestoreJob(TRunContext& Run, TBlockCopy& Copy);
    ~TRestoreJob();

    // False when stopped.
    bool Run();
    // What the run wrote, waiting for the checksum pass; null for a stream.
    std::unique_ptr<TRestoredFile> TakeRestored();
    // Where the data went to a stream: the checksum of what passed.
    std::uint8_t PassedSum() const { return FPassedSum; }

  private:
    bool RestorePart(int No, std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind);
    // Part No, found at Name.
    bool ReadPart(int No, const std::string& Name, std::unique_ptr<TRestoredFile>& Restored,
                  TWriteBehind& WriteBehind);
    // Where the user brings the media: reads the parts as they come, asks for the lowest
    // missing one, and rebuilds those answered with Cancel at the end.
    bool GatherParts(std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind);
    // Where part No is read from, asked for where it is not found; empty where the answer to
    // that is to go without it.
    std::string FindPart(int No);
    // The file at Path, found for part No, may be read as it: it lies in the set's folder or
    // on a medium brought in answer to the question for one, or the manifest or the user
    // vouches for it.
    bool Belongs(int No, const std::string& Path);
    // The manifest may lie beside any file of the set read, on whichever medium: once found,
    // the parts read before must match it.
    void LookForManifest(const std::string& Path);
    // Damage: why the part is damaged; null where it is missing.
    bool RebuildPart(int No, std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind,
                     const char* Damage);
    // Examines the recovery parts to rebuild part No; raises EPartMissing or EPartDamaged for
    // the part where they cannot.
    void ExamineRecovery(int No, const char* Damage);
    std::int64_t ReadCountByte(TFileStream& Part);
    bool OpenRestoredFile(const TFileStream* First, std::unique_ptr<TRestoredFile>& Restored,
                          TWriteBehind& WriteBehind);
    // False where the part is to be rebuilt from the recovery parts instead.
    bool CheckPartHash(int No, const std::string& PartName);
    bool RebuildDamagedPart(int No, const std::string& PartName, std::int64_t Start,
                            std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind);
    // Rebuilds part No, which cannot be read as a part for Damage; raises EPartDamaged where
    // the recovery parts cannot stand in for it.
    bool RebuildLostPart(int No, const std::string& PartName, const char* Damage,
                         std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind);
    // Recovery parts lie beside the set and the data go to a file, where they can be rebuilt.
    bool RecoveryStandsIn() const;
    // Why a file of Size bytes cannot hold part No: null where it can.
    const char* Shortfall(int No, std::int64_t Size) const;
    [[noreturn]] void RaiseDamaged(const std::string& PartName, const char* Reason) const;
    std::string PartName(int No) const;

    TRunContext& FRun;
    TBlockCopy& FCopy;
    std::unique_ptr<TRestoredFile> FRestored;
    // The recovery parts beside the set that the restore reads.
    std::unique_ptr<TRecoveryRepair> FRecovery;
    // Where the parts are read as the media come; null where they are read in order.
    std::unique_ptr<TArrivingParts> FArriving;
    TPartCheck FPartCheck;
    // Where the restored data go to a stream: the first damaged part, told when all passed.
    std::string FDamagedPart;
    std::uint8_t FPassedSum = 0;
};

}  // namespace quarzel
