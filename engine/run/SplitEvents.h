#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quarzel {

// The events by which the engine reports and asks, each with an Abort answer that stops it.
using TSplitProgressEvent = std::function<void(int no, int percent, bool& Abort)>;
using TSplitFileEvent = std::function<void(int no, const std::string& filename, bool& Abort)>;
using TSplitNoDiskSpaceEvent =
    std::function<void(int no, const std::string& filename, std::int64_t reqSpace, bool& Abort)>;
using TSplitPercentEvent = std::function<void(int percent, bool& Abort)>;
using TSplitFileExistsEvent = std::function<void(const std::string& filename, bool& Abort)>;
using TSplitRebuiltEvent = std::function<void(const std::string& Path)>;

}  // namespace quarzel
