#include "engine/run/MediumQueries.h"

#include "platform/FileSystem.h"

namespace quarzel {

bool ExDirectory(const std::string& Dir) {
    if (Dir.empty()) {
        return false;
    }
    // The root plays the part of a bare drive: it is there without asking.
    return Dir == "/" || DirectoryExists(Dir);
}

std::int64_t ProofDiskSpace(const std::string& FileName, std::int64_t Required) {
    const TDriveType type = GetDriveType(FileName);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR || type == DRIVE_REMOTE) {
        return 0;
    }
    const auto free = DiskFreeSpace(FileName);
    if (!free || *free >= Required) {
        return 0;
    }
    return Required - *free;
}

}  // namespace quarzel
