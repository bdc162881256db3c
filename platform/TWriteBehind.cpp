#include "TWriteBehind.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "FileSystem.h"
#include "Paths.h"
#include "PulsedWait.h"
#include "StreamErrors.h"
#include "TFileStream.h"
#include "TSyncCalls.h"

namespace quarzel {

TWriteBehind::~TWriteBehind() {
    // Handles left open here belong to a way out that already reports an error or a stop, or
    // to a file that its owner makes durable itself; nothing was written through them.
    for (const TFile& file : FFiles) {
        if (file.Handle >= 0) {
            ::close(file.Handle);
        }
    }
}

void TWriteBehind::Begin(const TFileStream& Stream) {
    // Opened anew through the stream's own handle: the same file, whatever its name leads to
    // now, and a lock of the stream's that ends with it.
    const std::string link = "/proc/self/fd/" + std::to_string(Stream.Handle());
    const int handle = ::open(link.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        throw EFOpenError(Stream.FileName(), errno);
    }
    FFiles.push_back({Stream.FileName(), handle, FWritten});
}

void TWriteBehind::Written(std::int64_t Size) {
    Advance(Size, Step);
}

void TWriteBehind::EndFile(std::int64_t Size) {
    Advance(Size, 1);
}

void TWriteBehind::Truncated(std::int64_t Size) {
    TFile& file = FFiles.back();
    file.Size = Size;
    file.Started = std::min(file.Started, Size);
    file.Waited = std::min(file.Waited, Size);
    FWritten = file.Base + Size;
    FWaitedTo = std::min(FWaitedTo, FWritten);
}

void TWriteBehind::Advance(std::int64_t Size, std::int64_t Gathered) {
    if (FFiles.empty()) {
        return;
    }
    TFile& file = FFiles.back();
    file.Size = Size;
    FWritten = file.Base + Size;
    if (Size - file.Started >= Gathered) {
        Check(SyncCalls->StartWriteOut(file.Handle, file.Started, Size - file.Started), file.Name);
        file.Started = Size;
    }
    // Waits in whole steps too: once more than the window lies behind, down to a step less.
    if (FWritten - FWaitedTo > Window) {
        WaitFor(FWritten - Window + Step);
    }
}

void TWriteBehind::WaitFor(std::int64_t Limit) {
    for (; FFirstUnwaited < FFiles.size(); ++FFirstUnwaited) {
        TFile& file = FFiles[FFirstUnwaited];
        const std::int64_t upTo = std::clamp(Limit - file.Base, file.Waited, file.Size);
        if (upTo > file.Waited) {
            Check(Waiting([&] {
                      return SyncCalls->WaitForWriteOut(file.Handle, file.Waited,
                                                        upTo - file.Waited);
                  }),
                  file.Name);
            file.Waited = upTo;
        }
        FWaitedTo = file.Base + upTo;
        if (upTo < file.Size || FFirstUnwaited + 1 == FFiles.size()) {
            return;  // the rest lies beyond Limit, or the file is still being written
        }
    }
}

int TWriteBehind::Waiting(const std::function<int()>& Call) const {
    int error = 0;
    RunPulsed([&] { error = Call(); }, FPulse);
    return error;
}

void TWriteBehind::MakeDurable() {
    if (FFiles.empty()) {
        return;
    }
    // Waiting for each file's write-out reports its errors; after it one sync commits the
    // file system's journal once for all files.
    WaitFor(FWritten);
    const TFile& first = FFiles.front();
    const std::string dir = ExtractFileDir(first.Name);
    if (FFiles.size() == 1) {
        Check(Waiting([&] { return SyncCalls->SyncData(first.Handle); }), first.Name);
        RunPulsed([&] { SyncDirectory(dir); }, FPulse);
    } else {
        // A data sync per file would cost a commit or a flush of the device each.
        Check(Waiting([&] { return SyncCalls->SyncFileSystem(first.Handle); }),
              dir.empty() ? "." : dir);
    }
    for (TFile& file : FFiles) {
        Close(file.Handle, file.Name);
    }
    FFiles.clear();
    FFirstUnwaited = 0;
}

void TWriteBehind::Check(int ErrorCode, const std::string& Name) {
    if (ErrorCode != 0) {
        throw EWriteError(Name, ErrorCode);
    }
}

void TWriteBehind::Close(int& Handle, const std::string& Name) {
    const int handle = Handle;
    Handle = -1;
    if (::close(handle) != 0 && errno != EINTR) {
        throw EWriteError(Name, errno);
    }
}

}  // namespace quarzel
