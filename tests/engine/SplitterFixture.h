#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileSplitter.h"
#include "platform/Exception.h"
#include "platform/TFileStream.h"
#include "support/TScriptedApplication.h"
#include "support/TestFiles.h"

namespace quarzel::test {

// Records every event of a splitter as a short text ("Block 1 33", "NextDisk 0 f.000 / 3") and
// answers Abort at the event whose text equals AbortOn.
class TEventLog {
  public:
    std::vector<std::string> Events;
    std::string AbortOn;
    std::function<void(const std::string&)> OnEvent;

    // Progress events always; the asking events only when Asking is true, so that the
    // engine's own boxes can be tested with the same log.
    void Attach(TFileSplitter& Splitter, bool Asking = true);

  private:
    bool Note(const std::string& Event);
};

// A temporary directory with a source folder and a destination folder, the scripted
// application object and a splitter.
class TSplitterTest : public ::testing::Test {
  protected:
    TSplitterTest();
    void TearDown() override;

    // Writes Bytes as the source "src/data.bin" and points the splitter at it.
    void UseSource(const TBytes& Bytes, std::int64_t SplitSize,
                   const std::string& Name = "data.bin");
    std::string Part(int No) const;
    // Splits Bytes into DestDir and points the splitter at that set, to be restored into
    // RestoreDir.
    void MakePartSet(const TBytes& Bytes, std::int64_t SplitSize);
    std::string Restored() const;
    // Every part of the set on disk, with the count and checksum bytes, holds exactly what
    // splitting Source at SplitSize must give.
    void ExpectPartSet(const TBytes& Source, std::int64_t SplitSize) const;

    TTempDir Dir;
    std::string SourceDir;
    std::string DestDir;
    std::string RestoreDir;
    std::string BaseName = "data.bin";
    TScriptedApplication App;
    TFileSplitter Splitter;
    TEventLog Log;
};

}  // namespace quarzel::test
