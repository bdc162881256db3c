/*
 * Finds which parts of a split set and its recovery parts are missing or damaged, then rebuilds
 * them. The set's shape is settled first, from the recovery headers, the data parts and, where
 * given, a manifest's lines. When a recovery part brings a valid cell table, TCellRepair rebuilds
 * only the bad cells of each part. Without a table, RunCode rebuilds whole columns through
 * TRecoveryCode and TRecoveryStripes. FSet, FLost, FCells, FWholeLost and FStandIns are filled by
 * Examine and read by every later call, so Examine must run first. Rebuilt parts are written to
 * replacement files, checked against the set's checksum and the manifest, and committed only after
 * all of them are closed.
 */
#include "engine/recovery/TRecoveryRepair.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "engine/format/TPartSetFormat.h"
#include "engine/recovery/ENoRecoveryPart.h"
#include "engine/recovery/TRecoveryCode.h"
#include "engine/recovery/TRecoveryStripes.h"
#include "engine/run/RaiseEvent.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/OutcomeTexts.h"
#include "engine/text/StreamErrorText.h"
#include "platform/FileHashes.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StreamErrors.h"
#include "platform/TReplacementFile.h"

namespace quarzel {

TRecoveryRepair::TRecoveryRepair(std::string Dir, std::string BaseName, TSplitLanguage Language)
    : FDir(std::move(Dir)), FBaseName(std::move(BaseName)), FLanguage(Language) {}

// Clears the manifest state left by an earlier examination, so FindLost and VotedTable work
// without a manifest this time.
void TRecoveryRepair::Examine(int RecoveryParts) {
    FManifest = nullptr;
    FWhole.clear();
    Localized(FLanguage, [&] {
        if (!ExamineShape(RecoveryParts)) {
            RaiseNoUsableRecoveryPart();
        }
    });
}

// Hashes every file the manifest names first, then examines with the names whose digests match
// their lines.
void TRecoveryRepair::Examine(const TManifest& Manifest) {
    const std::set<std::string> whole = WholeFiles(Manifest);
    Examine(Manifest, {whole.begin(), whole.end()});
}

void TRecoveryRepair::Examine(const TManifest& Manifest, const std::vector<std::string>& Whole) {
    FManifest = &Manifest;
    FWhole = {Whole.begin(), Whole.end()};
    Localized(FLanguage, [&] {
        // The manifest gives the recovery part count, which narrows the shapes tried. CheckParts
        // then runs only once a shape is known.
        if (ExamineShape(Manifest.RecoveryParts(FBaseName))) {
            Manifest.CheckParts(FBaseName, FSet.DataParts);
        } else {
            ExamineUnknownShape(Manifest);
        }
    });
}

// The shape stays unknown where every recovery part is lost, and part 000 or the last part
// besides, or the only part: the lines then tell how much is lost.
void TRecoveryRepair::ExamineUnknownShape(const TManifest& Manifest) {
    // Resets the shape, so the header's fields stand empty here except the two part counts that
    // the manifest supplies.
    FSet = {};
    FSet.DataParts = ManifestDataParts();
    FSet.RecoveryParts = Manifest.RecoveryParts(FBaseName);
    FLost.clear();
    for (int position = 0; position < FSet.DataParts + FSet.RecoveryParts; ++position) {
        if (!FWhole.contains(ExtractFileName(PartPath(position))) && !StandsIn(position)) {
            const auto entry = FindEntry(PartPath(position));
            // Every part holds a byte at least; a named pipe or a device tells no size.
            const bool missing = !entry || entry->IsDirectory || entry->Size == 0;
            // A part that is absent or empty gets an empty reason, the same as a missing file. A
            // part with content that failed its line gets the hash mismatch text.
            AddLost(position, missing ? "" : HashMismatchText(FLanguage));
        }
    }
    // With no shape and no table, nothing can rebuild these parts. Where few enough are lost to
    // rebuild, no recovery part is usable, so Examine raises. Otherwise the lines stay, so
    // TooMuchLostText tells how much is lost.
    if (CanRebuild()) {
        RaiseNoUsableRecoveryPart();
    }
}

bool TRecoveryRepair::ExamineShape(int RecoveryParts) {
    // Each path is passed through Found, so the headers of a set spread over several media are
    // read where Locate places them.
    const TSetShapes shapes(FDir, FBaseName,
                            [this](const std::string& Path) { return Found(Path); });
    const TFoundHeaders found = shapes.ReadHeaders();
    const std::optional<int> dataParts =
        FManifest != nullptr ? std::optional(ManifestDataParts()) : std::nullopt;
    std::optional<TRecoveryHeader> best;
    std::vector<TLostPart> bestLost;
    std::pair<std::size_t, std::size_t> bestCount;
    // Each candidate shape is tried in turn by setting FSet and running FindLost. FSet is restored
    // to the best shape after the loop.
    for (const TRecoveryHeader& shape : shapes.Shapes(found, RecoveryParts, dataParts)) {
        FSet = shape;
        FindLost(found);
        // Pairs compare lexicographically: the total lost decides first, then those lost for more
        // than trailing bytes. For example, {3, 1} beats {3, 2}. A strict < keeps the earliest
        // shape on a full tie, so the order of Shapes gives the remaining tie breaks.
        const std::pair count(FLost.size(), LostOtherThanTooLong());
        if (!best || count < bestCount) {
            best = shape;
            bestLost = FLost;
            bestCount = count;
        }
    }
    // No candidate shape at all: the examination stays empty and Examine decides how to report it.
    if (!best) {
        FLost.clear();
        FCells.reset();
        return false;
    }
    FSet = *best;
    FLost = std::move(bestLost);
    // Only a header without fault that belongs to the chosen set counts as telling the version.
    // DoRebuild retries with the first version where none did.
    FVersionTold = std::ranges::any_of(found, [this](const std::optional<TFoundHeader>& Found) {
        return Found && Found->Fault == TRecoveryHeaderFault::None && Found->Header.SameSet(FSet);
    });
    // Runs after FLost holds the byte-level result, because ExamineCells reuses those reasons for
    // parts it re-marks.
    ExamineCells(found);
    return true;
}

void TRecoveryRepair::ExamineCells(const TFoundHeaders& Found) {
    FCells.reset();
    FWholeLost.clear();
    // Without an agreed table, FLost keeps the whole-part result from FindLost and FCells stays
    // null, so rebuilding uses the code over whole columns.
    std::optional<TCellTable> table = VotedTable(Found);
    if (!table) {
        return;
    }
    const int positions = FSet.DataParts + FSet.RecoveryParts;
    FCells = std::make_unique<TCellRepair>(FSet, std::move(*table), Columns(), FLanguage);
    // Keeps the whole-part list only for its reasons, then rebuilds FLost cell by cell. A part
    // that FindLost called lost may drop out here if its cells and framing hold.
    const std::vector<TLostPart> whole = std::move(FLost);
    FLost.clear();
    for (int position = 0; position < positions; ++position) {
        if (FWhole.contains(ExtractFileName(PartPath(position))) || StandsIn(position)) {
            continue;
        }
        const auto known = std::ranges::find(whole, position, &TLostPart::Position);
        std::string reason = known != whole.end()
                                 ? known->Reason
                                 : Tr(FLanguage, "Zellen sind beschädigt.", "Cells are damaged.");
        const bool recovery = position >= FSet.DataParts;
        // Only recovery positions have a header slot in Found. Data parts pass none, so Foreign
        // judges them by their file entry alone.
        const auto found =
            recovery ? Found[static_cast<std::size_t>(position - FSet.DataParts)] : std::nullopt;
        // A part that cannot be read, or that is a recovery part of another set, has every cell
        // marked lost. It counts in FWholeLost, so DoRebuildCells reports it through OnRebuilt
        // rather than by byte ranges.
        if (Foreign(position, found)) {
            FCells->MarkAll(position);
            FWholeLost.insert(position);
        } else if (!FCells->Scan(position) && FramingHolds(position) &&
                   FindEntry(PartPath(position))->Size == PartFileSize(position)) {
            // The cells hold, but not the line: the table is of other data.
            if (FManifest == nullptr) {
                // Without a manifest, such a part is whole and is not added to FLost.
                continue;
            }
            FCells->MarkAll(position);
            FWholeLost.insert(position);
        }
        // Reached where cells are bad, where the framing or file size is wrong (its cells are
        // rebuilt and the frame written fresh), or where the part is wholly lost.
        AddLost(position, std::move(reason));
    }
}

std::optional<TCellTable> TRecoveryRepair::VotedTable(const TFoundHeaders& Found) const {
    // Without cells in the shape there is no table to read. A claimed table too big for the files
    // on disk is not read at all.
    if (!FSet.HasCells() || !TableFits()) {
        return std::nullopt;
    }
    struct TVoted {
        TCellTable Table;
        int Votes = 0;
        // A recovery part that brings it matches its line of the manifest.
        bool Vouched = false;
    };
    std::vector<TVoted> tables;
    for (int index = 0; index < FSet.RecoveryParts; ++index) {
        std::optional<TCellTable> table = ReadTable(index, Found[static_cast<std::size_t>(index)]);
        if (!table) {
            continue;
        }
        // A recovery part is vouched for where its whole file matched the manifest, so the table
        // it carries is the one written with the set.
        const bool vouched = FWhole.contains(ExtractFileName(PartPath(FSet.DataParts + index)));
        const auto same = std::ranges::find(tables, *table, &TVoted::Table);
        if (same != tables.end()) {
            ++same->Votes;
            same->Vouched = same->Vouched || vouched;
        } else {
            tables.push_back({std::move(*table), 1, vouched});
        }
    }
    // Sorts by votes, highest first. Stable sort keeps tables with equal votes in the order their
    // recovery parts were read, so the lowest index wins a tie.
    std::ranges::stable_sort(tables, std::ranges::greater(), &TVoted::Votes);
    if (FManifest == nullptr) {
        return tables.empty() ? std::nullopt : std::optional(std::move(tables.front().Table));
    }
    // With a manifest the vote counts for nothing: a table of other data, or forged and sealed
    // again, is trusted only where the manifest vouches for it.
    const auto vouched = std::ranges::find(tables, true, &TVoted::Vouched);
    // The first vouched table in vote order is taken, however few votes it has. For example, A
    // with 2 votes loses to a vouched B with 1.
    if (vouched != tables.end()) {
        return std::move(vouched->Table);
    }
    // No recovery part is vouched for: the first table, by votes, that every whole data part and
    // the stored checksum accept is taken.
    for (TVoted& voted : tables) {
        if (AgreesWithWholeParts(voted.Table)) {
            return std::move(voted.Table);
        }
    }
    // With a manifest and no table that agrees, FCells stays null and parts are rebuilt as whole
    // columns.
    return std::nullopt;
}

bool TRecoveryRepair::TableFits() const {
    // Only a table beyond the memory of one stripe needs the check: a header's sizes on a
    // sparse file could claim any.
    constexpr std::int64_t OneStripe = std::int64_t{16} << 20;
    // 16 << 20 is 16,777,216 bytes. A table at or below that size is read without looking at the
    // files.
    if (FSet.TableSize() <= OneStripe) {
        return true;
    }
    for (int no = 0; no < FSet.DataParts; ++no) {
        const auto entry = FindEntry(PartPath(no));
        // Some data part must be at least one code column long to make a larger table plausible.
        if (entry && !entry->IsDirectory && entry->Size >= FSet.CodeLength()) {
            return true;
        }
    }
    return false;
}

std::optional<TCellTable> TRecoveryRepair::ReadTable(
    int Index, const std::optional<TFoundHeader>& Found) const {
    const std::string path = PartPath(FSet.DataParts + Index);
    const auto entry = FindEntry(path);
    // The table is read only from a recovery part whose header has no fault and names this set and
    // this index. The file must also be long enough to hold the table at its end.
    if (!Found || Found->Fault != TRecoveryHeaderFault::None || !Found->Header.SameSet(FSet) ||
        Found->Header.Index != Index || !entry || entry->IsDirectory ||
        entry->Size < FSet.FileSize()) {
        return std::nullopt;
    }
    TCellTable table;
    try {
        TFileStream file(path, fmOpenRead);
        std::int64_t at = FSet.TableStart();
        // The reader callback reads consecutive chunks from TableStart on, advancing at by each
        // count. A short read makes Read fail, and so does a bad table.
        const bool read = TCellTable::Read(
            [&](unsigned char* Data, std::size_t Count) {
                const bool whole = file.ReadAt(at, Data, Count) == Count;
                at += static_cast<std::int64_t>(Count);
                return whole;
            },
            TCellTable::RowsOf(FSet.CodeLength()), FSet.DataParts + FSet.RecoveryParts, table);
        file.Close();
        return read ? std::optional(std::move(table)) : std::nullopt;
    } catch (const EStreamError& error) {
        // A table that cannot be read is no table; a busy part is an error of its own.
        if (error.ErrorCode() == EWOULDBLOCK) {
            // EWOULDBLOCK is passed up to the caller. Every other stream error just means this
            // part has no table.
            throw;
        }
        return std::nullopt;
    }
}

bool TRecoveryRepair::AgreesWithWholeParts(const TCellTable& Table) const {
    const int last = FSet.DataParts - 1;
    const auto lastEntry = FindEntry(PartPath(last));
    // The checksum test runs only where the last data part matches its line and has the expected
    // size. Otherwise its stored byte proves nothing.
    if (FWhole.contains(ExtractFileName(PartPath(last))) && lastEntry &&
        lastEntry->Size == PartFileSize(last) && StoredCheckSum() != Table.CheckSum) {
        return false;
    }
    TCellRepair cells(FSet, Table, Columns(), FLanguage);
    for (int no = 0; no < FSet.DataParts; ++no) {
        // A data part known whole by its hash must scan clean under a valid table. Any bad cell
        // there means the table belongs to other data.
        if (FWhole.contains(ExtractFileName(PartPath(no))) && cells.Scan(no)) {
            return false;
        }
    }
    return true;
}

std::vector<TCellRepair::TColumn> TRecoveryRepair::Columns() const {
    std::vector<TCellRepair::TColumn> columns;
    // One column per position, in position order, so index i of the vector is position i.
    for (int position = 0; position < FSet.DataParts + FSet.RecoveryParts; ++position) {
        columns.push_back(Column(position));
    }
    return columns;
}

TCellRepair::TColumn TRecoveryRepair::Column(int Position) const {
    const auto standIn = FStandIns.find(Position);
    if (standIn != FStandIns.end()) {
        return {standIn->second.Path, standIn->second.Start, ColumnLength(Position),
                standIn->second.Stream};
    }
    return {PartPath(Position), ColumnStart(Position), ColumnLength(Position)};
}

bool TRecoveryRepair::Foreign(int Position, const std::optional<TFoundHeader>& Found) const {
    const auto entry = FindEntry(PartPath(Position));
    // A named pipe or a device tells no size and is not opened.
    if (!entry || entry->IsDirectory || entry->Size == 0) {
        return true;
    }
    // A header with a fault is not taken as foreign. Only a readable header naming another set, or
    // another index, is.
    return Found && Found->Fault == TRecoveryHeaderFault::None &&
           (!Found->Header.SameSet(FSet) || Found->Header.Index != Position - FSet.DataParts);
}

bool TRecoveryRepair::FramingHolds(int Position) const {
    const std::string front = Framing(Position);
    const std::string back = Trailer(Position);
    // A single buffer holds both pieces, so one comparison against front + back checks them
    // together.
    std::string read(front.size() + back.size(), '\0');
    try {
        TFileStream file(PartPath(Position), fmOpenRead);
        const auto end = ColumnStart(Position) + ColumnLength(Position);
        // The trailer is read right after the code column. For a middle data part, front and back
        // are both empty, so the framing holds once the file opens.
        const bool whole = file.ReadAt(0, read.data(), front.size()) == front.size() &&
                           file.ReadAt(end, read.data() + front.size(), back.size()) == back.size();
        file.Close();
        return whole && read == front + back;
    } catch (const EStreamError& error) {
        if (error.ErrorCode() == EWOULDBLOCK) {
            throw;
        }
        return false;
    }
}

std::string TRecoveryRepair::Trailer(int Position) const {
    if (Position == FSet.DataParts - 1) {
        // The last data part ends in the table's checksum byte. With one data part, position 0 has
        // both the count byte in front and this trailer.
        return std::string(1, static_cast<char>(FCells->Table().CheckSum));
    }
    if (Position < FSet.DataParts) {
        return {};
    }
    // A recovery part ends in the encoded cell table. FCells must be set for any call here.
    const std::vector<unsigned char> table = FCells->Table().Encode();
    return {table.begin(), table.end()};
}

void TRecoveryRepair::FindLost(const TFoundHeaders& Found) {
    FLost.clear();
    for (int no = 0; no < FSet.DataParts; ++no) {
        if (!StandsIn(no)) {
            ExamineDataPart(no);
        }
    }
    for (int index = 0; index < FSet.RecoveryParts; ++index) {
        ExamineRecoveryPart(index, Found[static_cast<std::size_t>(index)]);
    }
    if (FManifest == nullptr) {
        return;
    }
    // With a manifest, any part that passed the size and header checks but failed its line is
    // still lost. AddLost keeps FLost sorted.
    for (int position = 0; position < FSet.DataParts + FSet.RecoveryParts; ++position) {
        if (!FWhole.contains(ExtractFileName(PartPath(position))) && !StandsIn(position) &&
            std::ranges::find(FLost, position, &TLostPart::Position) == FLost.end()) {
            AddLost(position, HashMismatchText(FLanguage));
        }
    }
}

void TRecoveryRepair::RaiseNoUsableRecoveryPart() const {
    throw ENoRecoveryPart(Tr(FLanguage, "Kein brauchbarer Wiederherstellungsteil für: \n",
                             "No usable recovery part for: \n") +
                          JoinPath(FDir, FBaseName));
}

int TRecoveryRepair::ManifestDataParts() const {
    // The second argument is the room left under MaxPositions once the recovery parts are counted.
    return FManifest->DataParts(FBaseName,
                                TPartSetFormat::MaxPositions - FManifest->RecoveryParts(FBaseName));
}

std::set<std::string> TRecoveryRepair::WholeFiles(const TManifest& Manifest) const {
    std::vector<std::string> names;
    // Candidate names cover every position a set could use, because the shape is not yet known
    // when hashing.
    for (int no = 0; no < TPartSetFormat::MaxPositions; ++no) {
        names.push_back(ExtractFileName(TPartSetFormat::DataPartName(FDir, FBaseName, no)));
    }
    for (int index = 0; index < TPartSetFormat::MaxRecoveryParts; ++index) {
        names.push_back(TPartSetFormat::RecoveryPartFileName(FBaseName, index));
    }
    std::vector<std::string> hashed;
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        const std::string path = Found(JoinPath(FDir, name));
        const auto entry = FindEntry(path);
        // A named pipe or a device tells no size and is not opened.
        if (Manifest.Find(name) && entry && !entry->IsDirectory && entry->Size > 0) {
            hashed.push_back(name);
            paths.push_back(path);
        }
    }
    // All paths are hashed in one call. Its messages follow FLanguage.
    const std::vector<std::string> hashes = Localized(FLanguage, [&] { return HashFiles(paths); });
    std::set<std::string> whole;
    for (std::size_t i = 0; i < hashed.size(); ++i) {
        // A file whose digest differs from its line is left out and later counts as damaged.
        if (Manifest.Find(hashed[i]) == hashes[i]) {
            whole.insert(hashed[i]);
        }
    }
    return whole;
}

void TRecoveryRepair::ExamineDataPart(int No) {
    const std::string path = PartPath(No);
    // A missing data part gets an empty reason. The checks run in order, so only the first failure
    // is recorded.
    if (!FileExists(path)) {
        AddLost(No, "");
    } else if (FindEntry(path)->Size != PartFileSize(No)) {
        AddLost(No, Tr(FLanguage, "Die Länge stimmt nicht.", "The length is wrong."));
    } else if (No == 0 && TPartSetFormat::ReadCountByte(path) != FSet.DataParts) {
        AddLost(No, Tr(FLanguage, "Die Anzahl der Teile stimmt nicht.",
                       "The number of parts is wrong."));
    }
}

void TRecoveryRepair::ExamineRecoveryPart(int Index, const std::optional<TFoundHeader>& Found) {
    const int position = FSet.DataParts + Index;
    // No readable header: taken as missing, with an empty reason.
    if (!Found) {
        AddLost(position, "");
    } else if (Found->Fault != TRecoveryHeaderFault::None) {
        AddLost(position, RecoveryHeaderFaultText(FLanguage, Found->Fault));
    } else if (!Found->Header.SameSet(FSet) || Found->Header.Index != Index) {
        AddLost(position, Tr(FLanguage, "Gehört nicht zu diesem Teilesatz.",
                             "Does not belong to this part set."));
    } else if (FindEntry(PartPath(position))->Size != PartFileSize(position)) {
        AddLost(position, Tr(FLanguage, "Die Länge stimmt nicht.", "The length is wrong."));
    }
}

void TRecoveryRepair::ReadColumnFrom(int Position, TFileStream& Stream, std::int64_t Start) {
    // Only a pointer to Stream is kept, so it must outlive every later Examine and rebuild. The
    // length 0 is never read, because Column computes it.
    FStandIns[Position] = {Stream.FileName(), Start, 0, &Stream};
}

void TRecoveryRepair::MarkDamaged(int Position, const std::string& Reason) {
    // With a cell table, the whole part is marked bad and counts in FWholeLost, so it is reported
    // as replaced whole.
    if (FCells) {
        FCells->MarkAll(Position);
        FWholeLost.insert(Position);
    }
    const auto known = std::ranges::find(FLost, Position, &TLostPart::Position);
    if (known == FLost.end()) {
        AddLost(Position, Reason);
    } else if (!known->Reason.empty()) {
        known->Reason = Reason;
    }
}

std::string TRecoveryRepair::PartPath(int Position) const {
    // Positions below DataParts are data parts. The rest map to recovery index Position -
    // DataParts, and the name goes through Locate.
    return Found(Position < FSet.DataParts ? TPartSetFormat::DataPartName(FDir, FBaseName, Position)
                                           : TPartSetFormat::RecoveryPartName(
                                                 FDir, FBaseName, Position - FSet.DataParts));
}

bool TRecoveryRepair::CanRebuild() const {
    if (FCells) {
        return FCells->CanRebuild();
    }
    // Without a table, each recovery part rebuilds one whole part. For example, 3 recovery parts
    // cover 3 lost parts but not 4.
    return FLost.size() <= static_cast<std::size_t>(FSet.RecoveryParts);
}

std::string TRecoveryRepair::TooMuchLostText() const {
    if (FCells) {
        std::string text = TooMuchLostInRowsText(FLanguage, FSet.RecoveryParts);
        for (const TLostPart& part : FLost) {
            // Each lost part adds one line per byte range that cannot be rebuilt.
            for (const TByteRange& range : FCells->BadRanges(part.Position, true)) {
                // Appended, not "\n" + text: g++ 12 at -O3 warns falsely (-Wrestrict) on that.
                text += '\n';
                text += UnrebuildableBytesText(FLanguage, part.Path, range.First, range.Last);
            }
        }
        return text;
    }
    // Without a table, the text counts whole parts: lost, total, and how many the recovery parts
    // cover.
    return quarzel::TooMuchLostText(FLanguage, static_cast<int>(FLost.size()),
                                    FSet.DataParts + FSet.RecoveryParts, FSet.RecoveryParts);
}

TRecoveryRepair::TVerdict TRecoveryRepair::Verdict() const {
    // Too much lost is checked before any folder, so a folder does not hide an unrebuildable set.
    if (!CanRebuild()) {
        return TVerdict::TooMuchLost;
    }
    return FolderInPlace().empty() ? TVerdict::Rebuildable : TVerdict::FolderInPlace;
}

std::string TRecoveryRepair::FolderInPlace() const {
    // A folder may hold anything of the user's: it is not ours to remove, and a rebuilt part
    // cannot take its name.
    const auto folder = std::ranges::find_if(
        FLost, [](const TLostPart& Part) { return DirectoryExists(Part.Path); });
    // Only the first lost part standing as a folder is named.
    return folder != FLost.end() ? folder->Path : "";
}

bool TRecoveryRepair::Rebuild() {
    switch (Verdict()) {
        case TVerdict::TooMuchLost:
            throw Exception(TooMuchLostText());
        case TVerdict::FolderInPlace:
            throw Exception(Tr(FLanguage,
                               "An der Stelle eines Teils steht ein Ordner; nichts wurde "
                               "ersetzt: \n",
                               "A folder stands in place of a part; nothing was replaced: \n") +
                            FolderInPlace());
        case TVerdict::Rebuildable:
            break;
    }
    // Nothing lost means nothing to write: true without opening any file or running the code.
    return FLost.empty() ||
           Localized(FLanguage, [this] { return FCells ? DoRebuildCells() : DoRebuild(); });
}

void TRecoveryRepair::TRebuiltFile::Write(const void* Data, std::size_t Count) const {
    // The same bytes go to the file and to the hash, so the digest covers framing, column and
    // trailer, exactly as the manifest line does.
    File->Stream().Write(Data, Count);
    Hash->Update(Data, Count);
}

TRecoveryRepair::TRebuiltFile TRecoveryRepair::BeginRebuilt(const TLostPart& Part) const {
    try {
        // Writes the framing first, so the code's output follows it at the column's start.
        TRebuiltFile rebuilt{std::make_unique<TReplacementFile>(Part.Path),
                             std::make_unique<TSha256>()};
        const std::string framing = Framing(Part.Position);
        rebuilt.Write(framing.data(), framing.size());
        return rebuilt;
    } catch (const EStreamError& error) {
        // RaiseNotRebuilt never returns, so no value is needed after the catch.
        RaiseNotRebuilt(Part.Path, error);
    }
}

bool TRecoveryRepair::WriteRebuilt(const std::vector<TRebuiltFile>& Files,
                                   const std::function<bool()>& Writing) const {
    try {
        return Writing();
    } catch (const EStreamError& error) {
        for (const TRebuiltFile& file : Files) {
            // The stream error names the scratch file. It is matched back to the lost part that
            // file would replace. An error on any other file is passed up unchanged.
            if (file.File->FileName() == error.FileName()) {
                RaiseNotRebuilt(file.File->Target(), error);
            }
        }
        throw;
    }
}

void TRecoveryRepair::CloseRebuilt(const std::vector<TRebuiltFile>& Files) const {
    // All streams are closed before any Commit, so a write failure on close leaves every part
    // untouched.
    WriteRebuilt(Files, [&] {
        for (const TRebuiltFile& file : Files) {
            file.File->CloseStream();
        }
        return true;
    });
}

// The scratch file's own name means nothing to the user: the part does.
void TRecoveryRepair::RaiseNotRebuilt(const std::string& Part, const EStreamError& Error) const {
    throw Exception(Tr(FLanguage,
                       "Das Teil konnte nicht wiederhergestellt werden; nichts wurde ersetzt: \n",
                       "Unable to rebuild the part; nothing was replaced: \n") +
                    Part + "\n" + StreamErrorReason(FLanguage, Error));
}

bool TRecoveryRepair::DoRebuild() {
    // Each TRebuiltFile owns its file through unique_ptr, so the stream pointers taken from
    // files.back() stay valid when the vector grows.
    std::vector<TRebuiltFile> files;
    std::vector<TStripeColumn> targets;
    for (const TLostPart& part : FLost) {
        files.push_back(BeginRebuilt(part));
        // targets follows FLost in order, which RunCode needs, since its lost list is built from
        // FLost. Columns are hashed only when there is a manifest to check them against.
        targets.push_back({&files.back().File->Stream(), 0, ColumnLength(part.Position),
                           FManifest != nullptr ? files.back().Hash.get() : nullptr});
    }
    std::uint8_t dataXor = 0;
    // Without a whole table the code's pass sums every column for a new one.
    TCellTable cells(TCellTable::RowsOf(FSet.CodeLength()), FSet.DataParts + FSet.RecoveryParts);
    const bool written = WriteRebuilt(files, [&] {
        if (!RunCode(targets, dataXor, FSet.HasCells() ? &cells : nullptr)) {
            return false;
        }
        cells.CheckSum = dataXor;
        const std::vector<unsigned char> table = cells.Encode();
        for (std::size_t i = 0; i < FLost.size(); ++i) {
            if (FLost[i].Position == FSet.DataParts - 1) {
                // Only the last data part stores the set's checksum byte after its column. A
                // rebuilt copy writes the value the code computed.
                files[i].Write(&dataXor, 1);
            } else if (FLost[i].Position >= FSet.DataParts && FSet.HasCells()) {
                files[i].Write(table.data(), table.size());
            }
        }
        return true;
    });
    if (!written) {
        return false;
    }
    // Where the last part was not rebuilt, its stored byte is compared with the computed checksum.
    // A mismatch raises before anything is committed.
    if (std::ranges::find(FLost, FSet.DataParts - 1, &TLostPart::Position) == FLost.end()) {
        CheckSetChecksum(dataXor);
    }
    for (std::size_t i = 0; i < files.size() && FManifest != nullptr; ++i) {
        const std::string digest = files[i].Hash->Final();
        // Where no header told the version, the manifest's lines may be of the first one.
        if (!FVersionTold && FLost[i].Position >= FSet.DataParts &&
            FManifest->Find(ExtractFileName(files[i].File->Target())) != digest) {
            FVersionTold = true;
            // FVersionTold is set first, so the retry happens at most once. Dropping files leaves
            // the replacements uncommitted before the rebuild runs again with the first version's
            // header.
            FSet.FormatVersion = TRecoveryHeader::FirstVersion;
            files.clear();
            return DoRebuild();
        }
        // Any other mismatch raises before CloseRebuilt, so no part is replaced.
        CheckRebuiltHash(files[i].File->Target(), digest);
    }
    CloseRebuilt(files);
    for (const TRebuiltFile& file : files) {
        // Commits run in FLost order. Each rebuilt part is reported after its own commit.
        file.File->Commit();
        if (OnRebuilt) {
            OnRebuilt(file.File->Target());
        }
    }
    return true;
}

bool TRecoveryRepair::DoRebuildCells() {
    std::vector<TRebuiltFile> files;
    std::vector<TCellRepair::TTarget> targets;
    for (const TLostPart& part : FLost) {
        files.push_back(BeginRebuilt(part));
        // One target per lost part, keyed by position. The hash is attached only with a manifest,
        // as in DoRebuild.
        targets.push_back({part.Position, &files.back().File->Stream(),
                           FManifest != nullptr ? files.back().Hash.get() : nullptr});
    }
    const bool written = WriteRebuilt(files, [&] {
        if (!FCells->Run(targets,
                         [this](int percent) { return RaiseEvent(OnProgress, percent); })) {
            return false;
        }
        for (std::size_t i = 0; i < FLost.size(); ++i) {
            const std::string trailer = Trailer(FLost[i].Position);
            // Every rebuilt file gets its trailer: the checksum byte for the last data part, the
            // table for a recovery part, nothing otherwise.
            files[i].Write(trailer.data(), trailer.size());
        }
        return true;
    });
    if (!written) {
        return false;
    }
    for (std::size_t i = 0; i < files.size() && FManifest != nullptr; ++i) {
        CheckRebuiltHash(files[i].File->Target(), files[i].Hash->Final());
    }
    CloseRebuilt(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].File->Commit();
        const int position = FLost[i].Position;
        const std::vector<TByteRange> ranges = FCells->BadRanges(position, false);
        // A part that only lost some cells is reported by byte range. A part wholly lost, or one
        // whose cells were all whole, is reported as a whole part.
        if (OnRebuiltBytes && !FWholeLost.contains(position) && !ranges.empty()) {
            for (const TByteRange& range : ranges) {
                OnRebuiltBytes(files[i].File->Target(), range);
            }
        } else if (OnRebuilt) {
            OnRebuilt(files[i].File->Target());
        }
    }
    return true;
}

std::string TRecoveryRepair::Framing(int Position) const {
    if (Position == 0) {
        // Part 000 starts with the count byte, so with 200 data parts that byte is 200.
        return std::string(1, static_cast<char>(FSet.DataParts));
    }
    if (Position < FSet.DataParts) {
        return {};
    }
    // A recovery part's header is the set's own, with its index set. So the version in FSet
    // decides the bytes, which is what the retry in DoRebuild changes.
    TRecoveryHeader header = FSet;
    header.Index = Position - FSet.DataParts;
    const TRecoveryHeader::TBytes bytes = header.Encode();
    return {bytes.begin(), bytes.end()};
}

bool TRecoveryRepair::RebuildInto(int Position, TFileStream& Out, std::uint8_t& CheckSum) {
    // Unlike Rebuild, no folder check is made, because nothing is written in place.
    if (!CanRebuild()) {
        throw Exception(TooMuchLostText());
    }
    return Localized(FLanguage, [&] {
        if (FCells) {
            // Only the column is written to Out here: the framing and the trailer are not.
            if (!FCells->Run({{Position, &Out, nullptr}},
                             [this](int percent) { return RaiseEvent(OnProgress, percent); })) {
                return false;
            }
            CheckSum = FCells->Table().CheckSum;
            if (OnRebuilt) {
                OnRebuilt(PartPath(Position));
            }
            return true;
        }
        std::vector<TStripeColumn> targets;
        for (const TLostPart& part : FLost) {
            // Every lost part still needs a target, in FLost order. Only Position's goes to Out,
            // and the rest get a null stream.
            TFileStream* stream = part.Position == Position ? &Out : nullptr;
            targets.push_back({stream, 0, ColumnLength(part.Position)});
        }
        if (!RunCode(targets, CheckSum)) {
            return false;
        }
        if (OnRebuilt) {
            OnRebuilt(PartPath(Position));
        }
        return true;
    });
}

bool TRecoveryRepair::RunCode(const std::vector<TStripeColumn>& Targets, std::uint8_t& DataXor,
                              TCellTable* Cells) {
    std::vector<int> lost;
    for (const TLostPart& part : FLost) {
        lost.push_back(part.Position);
    }
    // Copied so that extra targets can be added without touching the caller's list.
    std::vector<TStripeColumn> targets = Targets;
    // A new table needs every column: those that the code does not read it computes.
    for (int position = 0, kept = 0;
         Cells != nullptr && position < FSet.DataParts + FSet.RecoveryParts; ++position) {
        if (std::ranges::find(lost, position) != lost.end()) {
            continue;
        }
        if (kept < FSet.DataParts) {
            ++kept;
        } else {
            lost.push_back(position);
            targets.push_back({nullptr, 0, ColumnLength(position)});
        }
    }
    const TRecoveryCode code(FSet.DataParts, FSet.RecoveryParts, lost);
    std::vector<std::unique_ptr<TFileStream>> streams;
    std::vector<TStripeColumn> sources;
    for (const int position : code.Sources()) {
        const TCellRepair::TColumn column = Column(position);
        if (column.Stream == nullptr) {
            streams.push_back(std::make_unique<TFileStream>(column.Path, fmOpenRead));
        }
        TFileStream* const stream = column.Stream != nullptr ? column.Stream : streams.back().get();
        sources.push_back({stream, column.Start, column.Length});
    }
    TRecoveryStripes stripes(code, FSet.CodeLength(), FLanguage);
    stripes.SumCells(Cells);
    if (!stripes.Run(sources, targets,
                     [this](int percent) { return RaiseEvent(OnProgress, percent); })) {
        return false;
    }
    // Closed only after a full run. When the run stops early, the streams are destroyed without an
    // explicit Close.
    for (const auto& stream : streams) {
        stream->Close();
    }
    // The checksum of the data columns as the code's pass summed them.
    DataXor = stripes.DataXor();
    return true;
}

std::string TRecoveryRepair::Found(const std::string& Path) const {
    // With no Locate set, every path is used as given.
    return Locate ? Locate(Path) : Path;
}

bool TRecoveryRepair::Present() const {
    // Checks every possible recovery index, not just those of the current shape, so it works
    // before Examine.
    for (int index = 0; index < TPartSetFormat::MaxRecoveryParts; ++index) {
        if (FileExists(Found(TPartSetFormat::RecoveryPartName(FDir, FBaseName, index)))) {
            return true;
        }
    }
    return false;
}

std::uint8_t TRecoveryRepair::StoredCheckSum() const {
    const int last = FSet.DataParts - 1;
    TFileStream part(PartPath(last), fmOpenRead);
    std::uint8_t checkSum = 0;
    // The checksum byte lies right after the last data part's column. A file too short to hold it
    // raises a short read error.
    if (part.ReadAt(ColumnStart(last) + FSet.DataLength(last), &checkSum, 1) != 1) {
        RaiseShortRead(part.FileName(), FLanguage);
    }
    part.Close();
    return checkSum;
}

void TRecoveryRepair::CheckSetChecksum(std::uint8_t DataXor) const {
    // Recovery parts of other data would rebuild parts that only look right.
    if (StoredCheckSum() != DataXor) {
        // Raised before CloseRebuilt and Commit, so nothing is replaced.
        throw Exception(RebuiltSumMismatchText(FLanguage));
    }
}

void TRecoveryRepair::CheckRebuiltHash(const std::string& Path, const std::string& Digest) const {
    // FManifest must be set. Both rebuild methods call this only under that condition.
    if (FManifest->Find(ExtractFileName(Path)) != Digest) {
        throw Exception(RebuiltHashMismatchText(FLanguage) + Path);
    }
}

std::int64_t TRecoveryRepair::PartFileSize(int Position) const {
    // A data part's file is its column plus the framing the format gives its position. Every
    // recovery part has the same file size.
    return Position < FSet.DataParts
               ? FSet.DataLength(Position) + TPartSetFormat::Framing(Position, FSet.DataParts)
               : FSet.FileSize();
}

std::int64_t TRecoveryRepair::ColumnStart(int Position) const {
    if (Position < FSet.DataParts) {
        // Data columns start after the framing at the format's offset, and recovery columns start
        // after the fixed header.
        return TPartSetFormat::DataStart(Position);
    }
    return static_cast<std::int64_t>(TRecoveryHeader::Size);
}

std::int64_t TRecoveryRepair::ColumnLength(int Position) const {
    // Every recovery column is a full code column. Each data column has its own length.
    return Position < FSet.DataParts ? FSet.DataLength(Position) : FSet.CodeLength();
}

std::size_t TRecoveryRepair::LostOtherThanTooLong() const {
    return static_cast<std::size_t>(std::ranges::count_if(FLost, [this](const TLostPart& Part) {
        const auto entry = FindEntry(Part.Path);
        // A part larger than its expected size is left out of this count. Missing parts, folders
        // and short or exact-size files are counted.
        return !entry || entry->IsDirectory || entry->Size <= PartFileSize(Part.Position);
    }));
}

void TRecoveryRepair::AddLost(int Position, std::string Reason) {
    // upper_bound keeps FLost sorted by position, with a duplicate placed after its equal. For
    // example, adding 3 to {1, 4} gives {1, 3, 4}.
    const auto at = std::ranges::upper_bound(FLost, Position, {}, &TLostPart::Position);
    FLost.insert(at, {Position, PartPath(Position), std::move(Reason)});
}

}  // namespace quarzel
