#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quarzel {

// The events by which the engine reports and asks, each with an Abort answer that stops it.
using TSplitProgressEvent = std::function<void(int no, int percent, bool& Abort)>;
using TSplitFileEvent = std::function<void(int no, const std::string& filename, bool& Abort)>;
// Asks for the medium of file no; total is the number of media the run needs, recovery parts
// included.
using TSplitDiskEvent =
    std::function<void(int no, const std::string& filename, int total, bool& Abort)>;
using TSplitNoDiskSpaceEvent =
    std::function<void(int no, const std::string& filename, std::int64_t reqSpace, bool& Abort)>;
using TSplitPercentEvent = std::function<void(int percent, bool& Abort)>;
using TSplitFileExistsEvent = std::function<void(const std::string& filename, bool& Abort)>;
using TSplitRebuiltEvent = std::function<void(const std::string& Path)>;
using TSplitNewsEvent = std::function<void(const std::string& Text)>;
using TSplitReadBackEvent =
    std::function<void(const std::string& medium, int percent, bool& Abort)>;

// The events of the splitter, which every job of a run raises.
struct TSplitEvents {
    TSplitProgressEvent OnFileProgress;
    TSplitProgressEvent OnBeforeFileProgress;
    TSplitFileEvent OnMissingFile;
    TSplitNoDiskSpaceEvent OnNoDiskSpace;
    TSplitDiskEvent OnNextDisk;
    TSplitProgressEvent OnBlockProgress;
    TSplitPercentEvent OnSumCheckProgress;
    TSplitFileExistsEvent OnFileExists;
    // A restore has rebuilt the part at Path from the recovery parts.
    TSplitRebuiltEvent OnRebuilt;
    // How far the recovery parts of a split are; recovery part no is complete at filename.
    TSplitPercentEvent OnRecoveryProgress;
    TSplitFileEvent OnRecoveryPartDone;
    // Where media are asked for: file no of the set goes to filename, or a restore reads it
    // there, on the medium present.
    TSplitFileEvent OnPartPlaced;
    // What happened to a medium on the way: ejected, or why it could not be.
    TSplitNewsEvent OnMediumNews;
    // A split reads back what it wrote on the medium labelled medium: percent of its bytes.
    TSplitReadBackEvent OnReadBackProgress;
};

}  // namespace quarzel
