/*
 * Tests the splitter on raw handles instead of named files: splitting from a pipe, the 255-part
 * limit when the source is a stream, and restoring into a write stream while the SHA-256 checks
 * run. TPipeSource feeds bytes through a real pipe from a writer thread. TStream::SplitStream
 * wraps a handle in a THandleStream, sets it as the source under the name data.bin and splits into
 * DestDir. It then clears the stream before that stream object is destroyed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "SplitterFixture.h"
#include "engine/format/EPartDamaged.h"
#include "platform/Handles.h"
#include "platform/THandleStream.h"
#include "support/ErrorOf.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

// A real pipe whose writer hands over Bytes and then closes it.
class TPipeSource {
  public:
    explicit TPipeSource(const TBytes& Bytes) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        FRead = ends[0];
        // The writer runs on its own thread because a pipe buffers only so much, and the splitter
        // must read while the bytes are written. Bytes is captured by copy, so the thread does not
        // depend on the caller's vector.
        FWriter = std::thread([Bytes, write = ends[1]] {
            EXPECT_TRUE(
                WriteAll(write, {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()}));
            ::close(write);
        });
    }
    // Joining before closing the read end lets the writer finish while the read end is still open.
    ~TPipeSource() {
        FWriter.join();
        ::close(FRead);
    }
    int Handle() const { return FRead; }

  private:
    int FRead = -1;
    std::thread FWriter;
};

class TStream : public TSplitterTest {
  protected:
    // Splits Bytes read from Handle into DestDir as the set of data.bin.
    bool SplitStream(int Handle) {
        THandleStream in(Handle, "-", fmOpenRead);
        Splitter.SetSourceStream(&in);
        // The bare name only supplies the names of the parts and the manifest; the data come from
        // the stream.
        Splitter.SetSourceFile("data.bin");
        Splitter.SetDestDir(DestDir);
        const bool done = Splitter.Split();
        // If Split throws, this line is skipped, which is why a test that expects an error clears
        // the source stream itself.
        Splitter.SetSourceStream(nullptr);
        return done;
    }
};

TEST_F(TStream, SplitFromAPipeGivesTheSetAndManifestOfTheFile) {
    // The sizes cover the empty source and the values just below, at and just above multiples of
    // the 1000-byte split size.
    for (const std::size_t size : {0u, 1u, 999u, 1000u, 1001u, 3000u, 3001u}) {
        SCOPED_TRACE(size);
        const TBytes source = Pattern(size, static_cast<unsigned>(size));
        fs::remove_all(DestDir);
        fs::create_directory(DestDir);
        UseSource(source, 1000);
        Splitter.SetManifest(true);
        ASSERT_TRUE(Splitter.Split());
        // Splitting the file with a manifest gives the reference text, so the pipe split must
        // produce identical hashes for identical parts.
        const std::string fromFile = ReadText(DestDir + "/data.bin.sha256");
        fs::remove_all(DestDir);
        fs::create_directory(DestDir);
        const TPipeSource pipe(source);
        ASSERT_TRUE(SplitStream(pipe.Handle()));
        ExpectPartSet(source, 1000);
        EXPECT_EQ(ReadText(DestDir + "/data.bin.sha256"), fromFile);
        // For example, 1001 bytes give (1001 + 999) / 1000 = 2 parts, and 0 bytes give max(1, 0) =
        // 1.
        EXPECT_EQ(Splitter.SplitCount(), std::max<std::int64_t>(1, (size + 999) / 1000));
    }
}

TEST_F(TStream, TheTwoHundredFiftySixthPartIsAnErrorThatKeepsWhatWasWritten) {
    // 255,000 bytes at 1000 fill exactly 255 parts; one more byte would need a 256th.
    for (const std::size_t size : {255'000u, 255'001u}) {
        SCOPED_TRACE(size);
        fs::remove_all(DestDir);
        fs::create_directory(DestDir);
        WriteFile(SourceDir + "/data.bin", Pattern(size));
        // A plain file handle, read as a stream, needs no writer thread for 255 KB.
        const int handle = ::open((SourceDir + "/data.bin").c_str(), O_RDONLY | O_CLOEXEC);
        Splitter.SetSplitSize(1000);
        Splitter.SetManifest(true);
        Splitter.SetLanguage(lanEN);
        if (size == 255'000u) {
            EXPECT_TRUE(SplitStream(handle));
            ExpectPartSet(Pattern(size), 1000);
        } else {
            EXPECT_EQ(ErrorOf([&] { SplitStream(handle); }),
                      "Too many files: more than 255 (max. 255).");
            Splitter.SetSourceStream(nullptr);
            EXPECT_EQ(ReadFile(Part(0)).at(0), 0)
                << "the count stays unknown: no restore trusts it";
            // The 255 parts written before the error stay, each full up to Part(254), and no
            // manifest is written for the incomplete set.
            EXPECT_EQ(ReadFile(Part(254)).size(), 1000u);
            EXPECT_FALSE(Exists(Part(255)));
            EXPECT_FALSE(Exists(DestDir + "/data.bin.sha256"));
        }
        ::close(handle);
    }
}

TEST_F(TStream, RestoreToAStreamChecksAsTheDataPassAndTellsAtTheEnd) {
    const TBytes source = Pattern(4000);
    const std::string out = Dir / "out";
    bool sumOk = false;
    // Unsplit and SumCheck into a stream on the file out; the damage reported, if any.
    const auto restoreTo = [&] {
        // O_TRUNC empties out on every call, so each restore is judged on its own output.
        const int handle = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        THandleStream stream(handle, "-", fmOpenWrite);
        Splitter.SetDestStream(&stream);
        std::string error;
        sumOk = false;
        try {
            EXPECT_TRUE(Splitter.Unsplit());
            // EPartDamaged from either call ends the run, and its message becomes the result.
            sumOk = Splitter.SumCheck();
        } catch (const EPartDamaged& damaged) {
            error = damaged.Message();
        }
        Splitter.SetDestStream(nullptr);
        ::close(handle);
        return error;
    };
    Splitter.SetManifest(true);
    MakePartSet(source, 1000);
    Splitter.SetLanguage(lanEN);
    EXPECT_EQ(restoreTo(), "");
    EXPECT_TRUE(sumOk);
    EXPECT_EQ(ReadFile(out), source);
    // With a destination stream, nothing is written into RestoreDir.
    EXPECT_TRUE(fs::is_empty(RestoreDir));

    TBytes part = ReadFile(Part(1));
    // Part 1 of the 4 parts of 4000 bytes is a middle part, so byte 5 is plain data, not a count
    // or checksum byte.
    part[5] ^= 1;
    WriteFile(Part(1), part);
    EXPECT_EQ(restoreTo(), "The part file is damaged: \n" + Part(1) + "\nSHA-256 does not match.");
    EXPECT_EQ(ReadFile(out).size(), source.size()) << "every part went through";

    // Without the manifest there is no SHA-256 to compare, so no error is raised. Part 1 is still
    // damaged, though, so SumCheck returns false.
    fs::remove(DestDir + "/data.bin.sha256");
    EXPECT_EQ(restoreTo(), "");
    EXPECT_FALSE(sumOk);
}

}  // namespace
}  // namespace quarzel::test
