/*
 * Checks what Split refuses before it writes anything, in German and English: a split size of 0, a
 * missing source file, source directory or destination, more than 255 parts, and a source whose
 * size has changed since it was counted. Each case sets up a source with UseSource, breaks inputs
 * on the shared Splitter and compares the text from ErrorOf. The destination must stay empty. The
 * last case runs Unsplit and then Split on one fresh splitter, to show which settings a restore
 * leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "support/ErrorOf.h"

namespace quarzel::test {
namespace {

using TSplitChecks = TSplitterTest;

// Each case breaks one input more than the one before, so the first failing check shows
// the order of the checks.
TEST_F(TSplitChecks, InputErrorsInOrderAndInBothLanguages) {
    // Case 0 breaks nothing and is never run. It only keeps each case's index equal to the number
    // of breaks in force.
    const std::string source = SourceDir + "/data.bin";
    const struct {
        std::function<void(TFileSplitter&)> Break;
        std::string German;
        std::string English;
    } cases[] = {
        {[](TFileSplitter&) {}, "", ""},
        {[&](TFileSplitter& s) { s.SetSplitSize(0); }, "Unbekannter Fehler.", "Unknown error."},
        {[&](TFileSplitter&) { std::filesystem::remove(source); },
         "Die Quelldatei existiert nicht: \n" + source, "The source file not exists: \n" + source},
        {[&](TFileSplitter&) { std::filesystem::remove_all(SourceDir); },
         "Das Quellverzeichnis existiert nicht: \n" + SourceDir,
         "The source directory not exists: \n" + SourceDir},
        {[&](TFileSplitter& s) { s.SetDestDir(DestDir + "/missing"); },
         "Das Zielverzeichnis existiert nicht: \n" + DestDir + "/missing",
         "The destination directory not exists: \n" + DestDir + "/missing"},
    };
    // A round applies breaks 1 to broken, so the error expected is the last one added, and that
    // check must run before all the earlier ones. With broken = 3, the split size is 0 and both
    // the source and its directory are gone, yet the directory message wins. The rounds thus show
    // the order: destination, source directory, source file, split size.
    for (std::size_t broken = 1; broken < std::size(cases); ++broken) {
        for (const auto language : {lanDE, lanEN}) {
            std::filesystem::create_directories(SourceDir);
            UseSource(Pattern(3000), 1000);
            Splitter.SetLanguage(language);
            for (std::size_t i = 1; i <= broken; ++i) {
                cases[i].Break(Splitter);
            }
            const auto& c = cases[broken];
            EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }),
                      language == lanDE ? c.German : c.English);
            // A refusal before the copy does not count as an abort.
            EXPECT_FALSE(Splitter.Aborted());
            EXPECT_TRUE(std::filesystem::is_empty(DestDir));
        }
    }
}

// 256 bytes at split size 1 need 256 parts. The destination and the source directory are both
// missing, yet the count error comes first: in German before the language is set, in English
// after.
TEST_F(TSplitChecks, TooManyPartsComesBeforeEveryOtherCheck) {
    UseSource(Pattern(256), 1);
    Splitter.SetDestDir("/no/such/dir");
    std::filesystem::remove_all(SourceDir);
    EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }), "Zu viele Dateien: 256 (max. 255).");
    Splitter.SetLanguage(lanEN);
    EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }), "Too many files: 256 (max. 255).");
}

// A source name with no directory leaves an empty directory name, so the message ends right after
// the line break.
TEST_F(TSplitChecks, BareSourceNameFailsTheSourceDirectoryCheck) {
    UseSource(Pattern(10), 100);
    Splitter.SetSourceFile("data.bin");
    EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }),
              "Das Quellverzeichnis existiert nicht: \n");
}

// At split size 1000, the 3000 bytes were counted as 3 parts. 3001 bytes would need 4 parts, 1999
// bytes 2 and 0 bytes 1, so each new size changes the count.
TEST_F(TSplitChecks, SourceChangedSinceCountingIsRefusedBeforeAnyFileIsTouched) {
    const std::string source = SourceDir + "/data.bin";
    for (const std::size_t newSize : {3001u, 1999u, 0u}) {
        for (const auto language : {lanDE, lanEN}) {
            UseSource(Pattern(3000), 1000);
            Splitter.SetLanguage(language);
            WriteFile(source, Pattern(newSize));
            EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }),
                      (language == lanDE ? "Die Quelldatei hat sich geändert: \n"
                                         : "The source file has changed: \n") +
                          source)
                << newSize;
            EXPECT_TRUE(std::filesystem::is_empty(DestDir));
        }
    }
    // A change that keeps the count is no reason to refuse: the set is cut from what is there.
    UseSource(Pattern(3000), 1000);
    // 2500 bytes still make 3 parts at 1000, so the split goes ahead on the new content.
    WriteFile(source, Pattern(2500, 9));
    ASSERT_TRUE(Splitter.Split());
    ExpectPartSet(Pattern(2500, 9), 1000);
}

// A restore takes its count from the set it reads; a split on the same splitter afterwards
// still counts from its own source and split size.
TEST_F(TSplitChecks, SplitAfterUnsplitOnTheSameSplitter) {
    const TBytes source = Pattern(3000);
    UseSource(source, 1000);
    Splitter.SetDestDir(SourceDir);  // the parts beside their original
    ASSERT_TRUE(Splitter.Split());
    // The fresh splitter gets only a split size and the path of the original. Unsplit finds the
    // set beside it in SourceDir and restores into RestoreDir.
    for (const std::int64_t splitSize : {0, 2000}) {
        TFileSplitter splitter;
        splitter.SetSplitSize(splitSize);
        splitter.SetSourceFile(SourceDir + "/data.bin");
        splitter.SetDestDir(RestoreDir);
        ASSERT_TRUE(splitter.Unsplit());
        splitter.SetDestDir(DestDir);
        if (splitSize == 0) {
            // Unsplit left the split size at 0, so the split fails with the German unknown-error
            // text. At 2000, the 3000 bytes give a new set of two parts.
            EXPECT_EQ(ErrorOf([&] { return splitter.Split(); }), "Unbekannter Fehler.");
            continue;
        }
        ASSERT_TRUE(splitter.Split());
        ExpectPartSet(source, splitSize);
    }
}

}  // namespace
}  // namespace quarzel::test
