#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/recovery/TRecoveryWriter.h"

namespace quarzel {

class TRunContext;
class TSplitJob;

// Writes the recovery parts of a split. Without a disk request they are computed on a
// thread of their own while the split runs and put in place after its last part; with one,
// each goes on a medium asked for as for a part, after the split, in a pass of its own. Where
// the split writes a manifest, their lines follow the parts' lines in it. Progress and each
// finished recovery part are told through the run's events, on the run's own thread.
class TSplitRecovery {
  public:
    // As many recovery parts as the job's settings ask for.
    TSplitRecovery(TSplitJob& Job, const std::string& Source, std::int64_t SourceBytes);
    // Stops a pass still running; what it wrote goes away.
    ~TSplitRecovery();

    // Before the split; false when stopped.
    bool Start();
    // After a split that ended well, and then the end of the split; false when stopped.
    bool Finish();

  private:
    // Waits for the pass on the other thread, telling its progress meanwhile; false when
    // stopped.
    bool AwaitPass();
    // Each recovery part in a pass of its own after the split.
    bool WriteOnMedia();
    // False when the answer to the event is to stop.
    bool Done(const std::vector<int>& Indices);
    // The split's end with its manifest, once its recovery parts are complete; false when
    // stopped.
    bool EndSplit() const;
    // Recovery part Index once more at Path, which must be its name; its SHA-256, empty when
    // stopped.
    std::string Rewrite(int Index, const std::string& Path);
    std::string PartPath(int Index) const;

    TSplitJob& FJob;
    TRunContext& FRun;
    TRecoveryHeader FSet;
    TRecoveryWriter FWriter;
    std::vector<int> FIndices;
    // Of each recovery part, where the split writes a manifest.
    std::vector<std::string> FHashes;
    std::atomic<bool> FStop = false;
    std::atomic<int> FPercent = 0;
    bool FEncoded = false;
    std::exception_ptr FFailure;
    std::mutex FGuard;
    std::condition_variable FPassEnded;
    bool FEnded = false;
    std::jthread FPass;
};

}  // namespace quarzel
