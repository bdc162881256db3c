#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "SplitterFixture.h"
#include "platform/TSyncCalls.h"

namespace quarzel::test {
namespace {

using namespace std::chrono_literals;

// Syncs that return only once the program's messages have run meanwhile, as a slow stick
// holds a sync for seconds; a sync that waits in vain fails after a long bound.
class TMessagesBeforeSync : public TSyncCalls {
  public:
    TMessagesBeforeSync() : FPrevious(SyncCalls) { SyncCalls = this; }
    ~TMessagesBeforeSync() override { SyncCalls = FPrevious; }
    TMessagesBeforeSync(const TMessagesBeforeSync&) = delete;
    TMessagesBeforeSync& operator=(const TMessagesBeforeSync&) = delete;

    void MessagesRan() {
        const std::lock_guard lock(FGuard);
        FRan = true;
        FChanged.notify_all();
    }
    int SyncData(int Handle) override {
        return AfterMessages([&] { return FPrevious->SyncData(Handle); });
    }
    int SyncFileSystem(int Handle) override {
        return AfterMessages([&] { return FPrevious->SyncFileSystem(Handle); });
    }

  private:
    template <class TCall>
    int AfterMessages(const TCall& Call) {
        std::unique_lock lock(FGuard);
        if (!FChanged.wait_for(lock, 60s, [this] { return FRan; })) {
            return EIO;
        }
        FRan = false;
        return Call();
    }

    TSyncCalls* FPrevious;
    std::mutex FGuard;
    std::condition_variable FChanged;
    bool FRan = false;
};

class TResponsive : public TSplitterTest {};

TEST_F(TResponsive, MessagesRunWhileTheMediumIsWaitedFor) {
    TMessagesBeforeSync syncs;
    App.OnProcessMessages = [&] { syncs.MessagesRan(); };
    Splitter.SetKeepResponsive(true);
    Splitter.SetDiskRequest(true);
    const TBytes source = Pattern(3000);
    UseSource(source, 1000);
    App.Answer(IDOK);
    App.Answer(IDOK);
    App.Answer(IDOK);
    ASSERT_TRUE(Splitter.Split());
    ExpectPartSet(source, 1000);
}

// A source that gives Before bytes at once and the rest only after a pause longer than half a
// second, as a slow medium may; ends without a signal where nobody reads any more.
class TPausingSource {
  public:
    TPausingSource(const TBytes& Bytes, std::size_t Before) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            throw std::system_error(errno, std::generic_category(), "socketpair");
        }
        FRead = ends[0];
        FWriter = std::jthread([Bytes, Before, write = ends[1]] {
            Send(write, Bytes.data(), Before);
            std::this_thread::sleep_for(600ms);
            Send(write, Bytes.data() + Before, Bytes.size() - Before);
            ::close(write);
        });
    }
    ~TPausingSource() {
        ::shutdown(FRead, SHUT_RDWR);
        FWriter.join();
        ::close(FRead);
    }
    TPausingSource(const TPausingSource&) = delete;
    TPausingSource& operator=(const TPausingSource&) = delete;
    int Handle() const { return FRead; }

  private:
    static void Send(int Handle, const unsigned char* Data, std::size_t Count) {
        while (Count > 0) {
            const ssize_t sent = ::send(Handle, Data, Count, MSG_NOSIGNAL);
            if (sent <= 0) {
                return;  // the reader has gone
            }
            Data += sent;
            Count -= static_cast<std::size_t>(sent);
        }
    }

    int FRead = -1;
    std::jthread FWriter;
};

TEST_F(TResponsive, AStopIsSeenWhereNoEventCameForHalfASecond) {
    // One percent of a 16 MiB part is longer than a piece of the copy: between two rises the
    // copy pauses with the source.
    const TBytes source = Pattern(1 << 20);
    const TPausingSource pausing(source, 256 << 10);
    THandleStream in(pausing.Handle(), "-", fmOpenRead);
    Splitter.SetKeepResponsive(true);
    Splitter.SetSourceStream(&in);
    Splitter.SetSourceFile("data.bin");
    Splitter.SetDestDir(DestDir);
    Splitter.SetSplitSize(16 << 20);
    std::vector<int> told;
    Splitter.OnBlockProgress = [&](int, int Percent, bool& Abort) {
        told.push_back(Percent);
        // The same percent once more is the event told again after the silence.
        Abort = told.size() >= 2 && told[told.size() - 2] == Percent;
    };
    EXPECT_FALSE(Splitter.Split());
    Splitter.SetSourceStream(nullptr);
    EXPECT_TRUE(Splitter.Aborted());
    EXPECT_EQ(told, (std::vector<int>{1, 1}));
    // The part holds what was read before the stop, after its count byte.
    const TBytes part = ReadFile(Part(0));
    ASSERT_GT(part.size(), std::size_t{256 << 10});
    EXPECT_TRUE(std::equal(part.begin() + 1, part.end(), source.begin()));
}

}  // namespace
}  // namespace quarzel::test
