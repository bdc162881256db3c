/*
 * Replaces the global SyncCalls hook while alive and restores the previous one afterwards, so
 * recorders nest in reverse order. Every write-out and sync call goes through Note, which records
 * kind, path, offset and length. Note then either returns the injected error or makes the real
 * call through TSyncCalls. Syncs and Covered read back the record.
 */
#include "support/TSyncRecorder.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>

namespace quarzel::test {

TSyncRecorder::TSyncRecorder() : FPrevious(SyncCalls) {
    SyncCalls = this;
}

TSyncRecorder::~TSyncRecorder() {
    SyncCalls = FPrevious;
}

template <class TMake>
int TSyncRecorder::Note(TKind Kind, int Handle, std::int64_t Offset, std::int64_t Length,
                        const TMake& Make) {
    // The path comes from the descriptor's link in /proc/self/fd and is read before the call is
    // made or failed.
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(Handle));
    FCalls.push_back({Kind, path.string(), Offset, Length});
    // FFailure 0, as at the start, fails nothing, so Fail(Kind, 0) turns failing off; only one
    // kind can fail at a time.
    return FFailure != 0 && FFailing == Kind ? FFailure : Make();
}

int TSyncRecorder::StartWriteOut(int Handle, std::int64_t Offset, std::int64_t Length) {
    return Note(skStart, Handle, Offset, Length,
                [&] { return TSyncCalls::StartWriteOut(Handle, Offset, Length); });
}

int TSyncRecorder::WaitForWriteOut(int Handle, std::int64_t Offset, std::int64_t Length) {
    return Note(skWait, Handle, Offset, Length,
                [&] { return TSyncCalls::WaitForWriteOut(Handle, Offset, Length); });
}

int TSyncRecorder::SyncData(int Handle) {
    // Whole-file syncs are recorded as covering offset 0 through LLONG_MAX.
    return Note(skSyncData, Handle, 0, LLONG_MAX, [&] { return TSyncCalls::SyncData(Handle); });
}

int TSyncRecorder::Sync(int Handle) {
    return Note(skSync, Handle, 0, LLONG_MAX, [&] { return TSyncCalls::Sync(Handle); });
}

int TSyncRecorder::SyncFileSystem(int Handle) {
    return Note(skSyncFileSystem, Handle, 0, LLONG_MAX,
                [&] { return TSyncCalls::SyncFileSystem(Handle); });
}

void TSyncRecorder::Fail(TKind Kind, int ErrorCode) {
    FFailing = Kind;
    FFailure = ErrorCode;
}

std::vector<std::string> TSyncRecorder::Syncs() const {
    // skStart and skWait have no name here, so ranged write-outs are left out of the list.
    static const std::map<TKind, std::string> names = {
        {skSyncData, "SyncData "}, {skSync, "Sync "}, {skSyncFileSystem, "SyncFileSystem "}};
    std::vector<std::string> syncs;
    for (const TCall& call : FCalls) {
        if (names.contains(call.Kind)) {
            syncs.push_back(names.at(call.Kind) +
                            std::filesystem::path(call.Path).filename().string());
        }
    }
    return syncs;
}

std::int64_t TSyncRecorder::Covered(const std::string& Path, std::vector<TKind> Kinds) const {
    std::int64_t covered = 0;
    for (const TCall& call : FCalls) {
        const bool counts =
            call.Path == Path && std::find(Kinds.begin(), Kinds.end(), call.Kind) != Kinds.end();
        // Calls count in recorded order: (0,100), (100,50), (300,10) give 150. (200,100) followed
        // by (0,200) gives only 200, since the first started past what was covered at that point.
        if (counts && call.Offset <= covered) {
            covered = std::max(covered, call.Offset + call.Length);
        }
    }
    return covered;
}

}  // namespace quarzel::test
