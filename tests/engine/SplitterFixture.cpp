/*
 * Provides the shared fixture for the splitter tests: each test gets a temporary directory holding
 * src, dest and restored folders, a splitter pointed at them and an event log of its callbacks.
 * Attach installs handlers that all go through Note, which records each event as text, forwards it
 * to OnEvent and answers Abort when the text equals AbortOn. UseSource writes a source file and
 * points the splitter at it. MakePartSet also splits it and then repoints the splitter at the new
 * set, so that a later Unsplit restores into RestoreDir. ExpectPartSet reads every part back, and
 * TearDown checks that the scripted application has nothing left over.
 */
#include "SplitterFixture.h"

#include <filesystem>

#include "platform/Paths.h"

namespace quarzel::test {

void TEventLog::Attach(TFileSplitter& Splitter, bool Asking) {
    // Kind is always a string literal, so the pointer captured by the returned handler stays valid
    // after progress returns.
    auto progress = [this](const char* Kind) {
        return [this, Kind](int no, int percent, bool& Abort) {
            Abort =
                Note(std::string(Kind) + " " + std::to_string(no) + " " + std::to_string(percent));
        };
    };
    Splitter.OnBeforeFileProgress = progress("Before");
    Splitter.OnBlockProgress = progress("Block");
    Splitter.OnFileProgress = progress("File");
    Splitter.OnSumCheckProgress = [this](int percent, bool& Abort) {
        Abort = Note("SumCheck " + std::to_string(percent));
    };
    if (!Asking) {
        return;
    }
    Splitter.OnNextDisk = [this](int no, const std::string& filename, int total, bool& Abort) {
        // Only the file name is logged, so the expected texts do not depend on the temporary
        // directory's path.
        Abort = Note("NextDisk " + std::to_string(no) + " " + ExtractFileName(filename) + " / " +
                     std::to_string(total));
    };
    Splitter.OnMissingFile = [this](int no, const std::string& filename, bool& Abort) {
        Abort = Note("Missing " + std::to_string(no) + " " + ExtractFileName(filename));
    };
    Splitter.OnNoDiskSpace = [this](int no, const std::string& filename, std::int64_t reqSpace,
                                    bool& Abort) {
        Abort = Note("NoSpace " + std::to_string(no) + " " + ExtractFileName(filename) + " " +
                     std::to_string(reqSpace));
    };
    Splitter.OnFileExists = [this](const std::string& filename, bool& Abort) {
        Abort = Note("Exists " + ExtractFileName(filename));
    };
}

bool TEventLog::Note(const std::string& Event) {
    Events.push_back(Event);
    if (OnEvent) {
        OnEvent(Event);
    }
    // An event is recorded and forwarded before the answer is given, and it aborts only when its
    // whole text equals AbortOn.
    return Event == AbortOn;
}

// Dir is declared before the three paths in the class, so the temporary directory exists when they
// are built from it.
TSplitterTest::TSplitterTest()
    : SourceDir(Dir / "src"), DestDir(Dir / "dest"), RestoreDir(Dir / "restored") {
    std::filesystem::create_directory(SourceDir);
    std::filesystem::create_directory(DestDir);
    std::filesystem::create_directory(RestoreDir);
}

void TSplitterTest::TearDown() {
    EXPECT_TRUE(App.Unexpected().empty()) << "a message box came that the test did not expect";
    EXPECT_EQ(App.PendingAnswers(), 0u) << "a queued answer was not asked for";
}

void TSplitterTest::UseSource(const TBytes& Bytes, std::int64_t SplitSize,
                              const std::string& Name) {
    BaseName = Name;
    // BaseName is kept so that Part and Restored build their names from the same source name.
    WriteFile(JoinPath(SourceDir, Name), Bytes);
    Splitter.SetSplitSize(SplitSize);
    Splitter.SetSourceFile(JoinPath(SourceDir, Name));
    Splitter.SetDestDir(DestDir);
}

void TSplitterTest::MakePartSet(const TBytes& Bytes, std::int64_t SplitSize) {
    UseSource(Bytes, SplitSize);
    // ASSERT_TRUE in a helper returns only from MakePartSet, so a failed split does not by itself
    // stop the calling test.
    ASSERT_TRUE(Splitter.Split());
    // The set is now named through its base name in DestDir, and RestoreDir becomes the target of
    // the next Unsplit.
    Splitter.SetSourceFile(JoinPath(DestDir, BaseName));
    Splitter.SetDestDir(RestoreDir);
}

std::string TSplitterTest::Restored() const {
    return JoinPath(RestoreDir, BaseName);
}

std::string TSplitterTest::Part(int No) const {
    return JoinPath(DestDir, BaseName + "." + TFileSplitter::GetNumString(No));
}

void TSplitterTest::ExpectPartSet(const TBytes& Source, std::int64_t SplitSize) const {
    const auto size = static_cast<std::int64_t>(Source.size());
    // The part count is the ceiling of size over SplitSize, but at least 1. For example, 3001
    // bytes at 1000 give 3 + 1 = 4 parts, and an empty source gives 1.
    const std::int64_t count = size == 0 ? 1 : size / SplitSize + (size % SplitSize != 0 ? 1 : 0);
    TBytes joined;
    for (int i = 0; i < count; ++i) {
        TBytes part = ReadFile(Part(i));
        ASSERT_FALSE(part.empty()) << Part(i);
        auto begin = part.begin();
        auto end = part.end();
        if (i == 0) {
            // With a single part, both the count byte and the checksum byte sit in the same file,
            // so an empty source gives a 2-byte part with no data.
            EXPECT_EQ(part.front(), static_cast<unsigned char>(count)) << "count byte";
            ++begin;
        }
        if (i == count - 1) {
            EXPECT_EQ(part.back(), Xor(Source)) << "checksum byte";
            --end;
        }
        // Only the last part is shorter: 3001 bytes at 1000 leave 3001 − 3·1000 = 1 byte, while
        // 3000 bytes leave a full 1000.
        const std::int64_t expected = i == count - 1 ? size - (count - 1) * SplitSize : SplitSize;
        EXPECT_EQ(end - begin, expected) << "data length of " << Part(i);
        joined.insert(joined.end(), begin, end);
    }
    EXPECT_EQ(joined, Source);
    // Part(count) is the first number past the set, so any file by that name is an extra part.
    EXPECT_FALSE(Exists(Part(static_cast<int>(count)))) << "a part too many";
}

}  // namespace quarzel::test
