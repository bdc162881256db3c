#pragma once

#include <cstdint>
#include <string>

#include "platform/SplitLanguage.h"
#include "platform/TMediaSource.h"

namespace quarzel {

class THandleStream;

// Whether a split reads back what it wrote on a medium: as its destination asks, or as the
// user forced it.
enum class TReadBackChoice { Auto, Always, Never };

// What the splitter's properties say, as every job of a run reads it.
struct TSplitterSettings {
    TSplitLanguage Language = lanDE;
    std::string SourceDir;
    std::string SourceFile;
    std::string DestDir;
    std::string BaseName;
    std::int64_t SplitSize = 0;
    // The count made from the source and the split size when the properties were set.
    std::int64_t SourceCount = 0;
    bool DiskRequest = false;
    bool Manifest = false;
    int RecoveryParts = 0;
    // The program's messages run at least every 100 ms during a run.
    bool KeepResponsive = false;
    // Where media are asked for, each medium written is ejected before the next is asked for.
    bool EjectMedia = false;
    // Auto reads back where the destination is a user medium or media are asked for.
    TReadBackChoice ReadBack = TReadBackChoice::Auto;
    TMediaSource Media = TMediaSource::System();
    THandleStream* SourceStream = nullptr;
    THandleStream* DestStream = nullptr;

    // The recovery parts that a split writes: none from a stream, whose parts are not known
    // before it ends.
    int SplitRecoveryParts() const { return SourceStream == nullptr ? RecoveryParts : 0; }
    std::string SourcePath() const;
    std::string PartName(const std::string& Dir, int No) const;
    // The manifest of a split in Dir.
    std::string ManifestPath(const std::string& Dir) const;
};

}  // namespace quarzel
