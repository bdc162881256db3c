#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/manifest/TManifest.h"
#include "engine/recovery/TCellRepair.h"
#include "engine/recovery/TRecoveryHeader.h"
#include "engine/recovery/TRecoveryStripes.h"
#include "engine/recovery/TSetShapes.h"
#include "engine/run/SplitEvents.h"

namespace quarzel {

class EStreamError;
class TReplacementFile;
class TSha256;

// A part of the set that is missing or damaged. Positions count the data parts from 0 and
// the recovery parts after them.
struct TLostPart {
    int Position = 0;
    std::string Path;
    // Empty where the file is missing.
    std::string Reason;
};

// A part set with its recovery parts on disk: which parts are lost, and the rebuilding of
// them in place. Where the recovery parts bring a table of the cells (version 2), a part
// counts as lost where it is missing, damaged in a cell or in what frames them, and only its
// bad cells are rebuilt: what is lost then is measured row by row.
class TRecoveryRepair {
  public:
    TRecoveryRepair(std::string Dir, std::string BaseName, TSplitLanguage Language);

    // Reads the headers of the recovery parts beside the set, settles the set's shape and
    // checks every part against it. RecoveryParts: how many the set has where that is known
    // from elsewhere (0 where not). Raises an Exception when the shape stays unknown.
    //
    // The shape is the one under which the fewest parts are lost, of the one that the data
    // parts tell (the count byte and size of part 000, the size of the last part) and those
    // that the recovery parts' headers tell. A tie goes to the shape under which fewer parts
    // are lost for more than bytes past their end (which the data parts' shape would read as
    // their size), then to the data parts' shape, then to the headers that agree with the
    // data parts, then to the shape that most headers give: a
    // recovery part of another set counts as lost and does not decide the shape while the
    // data parts can.
    void Examine(int RecoveryParts = 0);
    // Examines the set that Manifest names: its lines tell how many parts and recovery parts
    // the set has, and every part that is there is hashed; one that differs from its line is
    // damaged, and a part rebuilt afterwards must match its line before it replaces anything.
    // Where no recovery part can be read and the data parts do not tell the shape either, the
    // parts that are missing or fail their lines are lost; an Exception is raised only where
    // those are few enough to rebuild. Manifest must live as long.
    void Examine(const TManifest& Manifest);
    // The same where the names of the files that match their lines are known already: hashes
    // nothing.
    void Examine(const TManifest& Manifest, const std::vector<std::string>& Whole);
    // Counts a part as damaged for a reason found elsewhere.
    void MarkDamaged(int Position, const std::string& Reason);
    // The column of data part Position is read from Stream at Start, not from its file,
    // which need not be there: its data were checked as they were read. Examine counts it whole.
    void ReadColumnFrom(int Position, TFileStream& Stream, std::int64_t Start);

    const TRecoveryHeader& Set() const { return FSet; }
    const std::vector<TLostPart>& Lost() const { return FLost; }
    std::string PartPath(int Position) const;
    bool CanRebuild() const;
    // The text that says how much is lost against what the recovery parts can rebuild.
    std::string TooMuchLostText() const;
    // What Rebuild makes of this examination: verify tells it from the same.
    enum class TVerdict { Rebuildable, TooMuchLost, FolderInPlace };
    TVerdict Verdict() const;
    // The folder that stands in place of a lost part, which is the user's and never replaced;
    // empty where none does.
    std::string FolderInPlace() const;

    // Some recovery part lies beside the set, usable or not.
    bool Present() const;

    // Rebuilds every lost part in place through a temporary file. Raises an Exception where
    // Verdict refuses, or when the rebuilt data do not give the set's checksum; then nothing
    // is replaced. False when OnProgress stopped it.
    bool Rebuild();

    // Writes the data of the lost data part Position to Out, rebuilt, and gives the set's
    // checksum byte. Raises as Rebuild; false when OnProgress stopped it.
    bool RebuildInto(int Position, TFileStream& Out, std::uint8_t& CheckSum);

    TSplitPercentEvent OnProgress;
    // A part replaced as a whole, or where its cells were whole and only what frames them
    // was not; the restore tells every part it rebuilds so.
    std::function<void(const std::string& Path)> OnRebuilt;
    // Bytes of a part rebuilt cell by cell, once for each range; where not set, OnRebuilt
    // tells the part.
    std::function<void(const std::string& Path, const TByteRange& Range)> OnRebuiltBytes;
    // Where a file of the set that would lie at Path is found, for a set on several media;
    // where not set, at Path.
    std::function<std::string(const std::string& Path)> Locate;

  private:
    std::string Found(const std::string& Path) const;
    // False where the set's shape stays unknown.
    bool ExamineShape(int RecoveryParts);
    void ExamineUnknownShape(const TManifest& Manifest);
    [[noreturn]] void RaiseNoUsableRecoveryPart() const;
    // The data parts that the manifest names, from part 000 on without a gap.
    int ManifestDataParts() const;
    // The names of the files of the manifest's set that match their lines.
    std::set<std::string> WholeFiles(const TManifest& Manifest) const;
    // Every part that is lost under the shape FSet.
    void FindLost(const TFoundHeaders& Found);
    // Where a recovery part of the shape FSet brings a whole table: the cells of every part
    // that is not known whole, and the parts to write again.
    void ExamineCells(const TFoundHeaders& Found);
    // The table that most recovery parts of the shape bring whole, the first of a tie; with a
    // manifest the one that a recovery part matching its line brings, else the first by votes
    // that the whole data parts and the set's checksum byte agree with.
    std::optional<TCellTable> VotedTable(const TFoundHeaders& Found) const;
    // A table that the files of the set on disk can need: its size claimed is read only then.
    bool TableFits() const;
    // The table of recovery part Index where its header gives the shape and its checksum holds.
    std::optional<TCellTable> ReadTable(int Index, const std::optional<TFoundHeader>& Found) const;
    bool AgreesWithWholeParts(const TCellTable& Table) const;
    // Where the code's column of each position stands.
    std::vector<TCellRepair::TColumn> Columns() const;
    TCellRepair::TColumn Column(int Position) const;
    bool StandsIn(int Position) const { return FStandIns.contains(Position); }
    // The checksum byte at the end of the last part.
    std::uint8_t StoredCheckSum() const;
    // Where Position is no file to read cells from, or a recovery part of another set.
    bool Foreign(int Position, const std::optional<TFoundHeader>& Found) const;
    // What frames the cells in the file of Position is as the set's shape and table say.
    bool FramingHolds(int Position) const;
    // What follows the code's column in the file of Position.
    std::string Trailer(int Position) const;
    // The replacement of a lost part while it is rebuilt, and the hash of what it holds.
    struct TRebuiltFile {
        std::unique_ptr<TReplacementFile> File;
        std::unique_ptr<TSha256> Hash;
        void Write(const void* Data, std::size_t Count) const;
    };
    // The replacement of Part with its framing written.
    TRebuiltFile BeginRebuilt(const TLostPart& Part) const;
    // Runs Writing, which writes Files: one of them that cannot be written is told as the part
    // that it was to replace, and nothing is replaced.
    bool WriteRebuilt(const std::vector<TRebuiltFile>& Files,
                      const std::function<bool()>& Writing) const;
    // Writes Files through to the medium before any of them takes its part's place.
    void CloseRebuilt(const std::vector<TRebuiltFile>& Files) const;
    [[noreturn]] void RaiseNotRebuilt(const std::string& Part, const EStreamError& Error) const;
    bool DoRebuildCells();
    void ExamineDataPart(int No);
    void ExamineRecoveryPart(int Index, const std::optional<TFoundHeader>& Found);
    std::int64_t PartFileSize(int Position) const;
    // Where the code's column of Position starts in its file, and how long it is.
    std::int64_t ColumnStart(int Position) const;
    std::int64_t ColumnLength(int Position) const;
    bool DoRebuild();
    // What stands in front of the code's column in the file of Position.
    std::string Framing(int Position) const;
    // Runs the code that rebuilds every lost part, one target for each in order.
    // Where Cells is given, the pass sums every column's cells into it.
    bool RunCode(const std::vector<TStripeColumn>& Targets, std::uint8_t& DataXor,
                 TCellTable* Cells = nullptr);
    void CheckSetChecksum(std::uint8_t DataXor) const;
    void CheckRebuiltHash(const std::string& Path, const std::string& Digest) const;
    void AddLost(int Position, std::string Reason);
    // The lost parts under FSet that are lost for more than bytes past their end.
    std::size_t LostOtherThanTooLong() const;

    std::string FDir;
    std::string FBaseName;
    TSplitLanguage FLanguage;
    TRecoveryHeader FSet;
    std::vector<TLostPart> FLost;
    // Where the set has a table of its cells that a recovery part brought whole.
    std::unique_ptr<TCellRepair> FCells;
    // Parts whose every cell is lost.
    std::set<int> FWholeLost;
    // Some header gave the version of FSet.
    bool FVersionTold = false;
    // Where set, the parts must match its lines.
    const TManifest* FManifest = nullptr;
    // The names of the files that match their lines of FManifest.
    std::set<std::string> FWhole;
    // Columns read from elsewhere than their files, by position.
    std::map<int, TCellRepair::TColumn> FStandIns;
};

}  // namespace quarzel
