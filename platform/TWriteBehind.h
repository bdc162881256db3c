#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quarzel {

class TFileStream;

// Brings the files of one run, written one after the other into one directory, to their
// medium while they are written. The write-out of a file starts, without waiting, once Step
// bytes have gathered and at the file's end; only write-out lying more than Window bytes
// behind the writer is waited for. So the device never idles, dirty memory stays bounded, and
// whatever is reported after Written() is never more than Window bytes ahead of the medium.
// Works through read-only handles of its own on each file, which outlive the file's stream and
// hold no lock, and raises EFOpenError or EWriteError naming the file or directory.
class TWriteBehind {
  public:
    // Large enough that the device gets long requests, small against the window.
    static constexpr std::int64_t Step = std::int64_t{8} << 20;
    // Several steps, so that new write-out is under way while the oldest is waited for.
    static constexpr std::int64_t Window = std::int64_t{32} << 20;

    // Pulse, where given, runs every 100 ms while the medium is waited for, so that a program
    // can go on with its messages meanwhile.
    explicit TWriteBehind(std::function<void()> Pulse = {}) : FPulse(std::move(Pulse)) {}
    ~TWriteBehind();
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    // The file of Stream, created empty, is written from now on; the file before it is
    // complete.
    void Begin(const TFileStream& Stream);
    // The file being written holds Size bytes now. Before any Begin (data that go to a
    // stream, not a file of the run) Written and EndFile do nothing.
    void Written(std::int64_t Size);
    // The file being written is complete with Size bytes.
    void EndFile(std::int64_t Size);
    // The file being written was cut back to Size bytes.
    void Truncated(std::int64_t Size);
    // Every file begun so far, with its directory entry, is on the medium.
    void MakeDurable();

  private:
    struct TFile {
        std::string Name;
        int Handle = -1;
        std::int64_t Base = 0;  // where the file starts in the run's stream of bytes
        std::int64_t Size = 0;
        std::int64_t Started = 0;  // write-out is under way up to here
        std::int64_t Waited = 0;   // written out up to here
    };

    void Advance(std::int64_t Size, std::int64_t Gathered);
    // Waits for the write-out of everything before Limit in the run's stream of bytes.
    void WaitFor(std::int64_t Limit);
    static void Check(int ErrorCode, const std::string& Name);
    // Call, a wait for the medium, with pulses where there are.
    int Waiting(const std::function<int()>& Call) const;
    static void Close(int& Handle, const std::string& Name);

    std::function<void()> FPulse;
    // The files not yet durable, the one being written last.
    std::vector<TFile> FFiles;
    // FFiles before this one are written out completely.
    std::size_t FFirstUnwaited = 0;
    std::int64_t FWritten = 0;
    // Everything before this point of the stream is written out.
    std::int64_t FWaitedTo = 0;
};

}  // namespace quarzel
