/*
 * Works out the shapes a part set may have: its data part count, split size, last length and
 * recovery part count. There are two sources: the headers of recovery parts found on disk, and the
 * sizes of the first and last data parts together with the count byte of the first. FLocate maps
 * each expected path to the one to look at. ReadHeaders gathers the headers by index. Shapes then
 * lists candidates: the data parts' shape first where a recovery count is known, then the headers'
 * shapes by votes, with each set listed once.
 */
#include "engine/recovery/TSetShapes.h"

#include <algorithm>

#include "engine/format/TPartSetFormat.h"
#include "platform/FileSystem.h"
#include "platform/TFileStream.h"

namespace quarzel {

TSetShapes::TSetShapes(std::string Dir, std::string BaseName,
                       std::function<std::string(const std::string& Path)> Locate)
    : FDir(std::move(Dir)), FBaseName(std::move(BaseName)), FLocate(std::move(Locate)) {}

TFoundHeaders TSetShapes::ReadHeaders() const {
    // One slot per possible recovery index; a slot stays empty where no file, or only a folder,
    // has that name.
    TFoundHeaders found(TPartSetFormat::MaxRecoveryParts);
    for (int index = 0; index < TPartSetFormat::MaxRecoveryParts; ++index) {
        const std::string path = FLocate(TPartSetFormat::RecoveryPartName(FDir, FBaseName, index));
        const auto entry = FindEntry(path);
        if (!entry || entry->IsDirectory) {
            continue;
        }
        TFoundHeader header;
        // A file too short for a header is no recovery part, nor is a named pipe or a device,
        // which tell no size and are not opened.
        if (entry->Size >= static_cast<std::int64_t>(TRecoveryHeader::Size)) {
            TFileStream file(path, fmOpenRead);
            TRecoveryHeader::TBytes bytes{};
            // Only a complete header's bytes are parsed; a short read keeps the header's default
            // Fault.
            if (file.Read(bytes.data(), bytes.size()) == bytes.size()) {
                header.Fault = TRecoveryHeader::Parse(bytes, header.Header);
            }
            file.Close();
        }
        // A file that exists is recorded even when it is too short, unlike a missing one.
        found[static_cast<std::size_t>(index)] = header;
    }
    return found;
}

std::vector<TRecoveryHeader> TSetShapes::Shapes(const TFoundHeaders& Found, int RecoveryParts,
                                                std::optional<int> DataParts) const {
    std::optional<TRecoveryHeader> told = DataPartsShape(RecoveryParts);
    // Shapes agree on the data side only; the recovery count and version are not compared, and
    // nothing agrees without told.
    const auto agrees = [&told](const TRecoveryHeader& Shape) {
        return told && Shape.DataParts == told->DataParts && Shape.SplitSize == told->SplitSize &&
               Shape.LastLength == told->LastLength;
    };
    std::vector<TRecoveryHeader> shapes;
    // Without a count of recovery parts from elsewhere, the headers that agree give it.
    if (told && RecoveryParts > 0) {
        shapes.push_back(*told);
    }
    std::vector<TRecoveryHeader> voted = VotedShapes(Found, RecoveryParts);
    // Headers that agree with the data parts move to the front, keeping their vote order among
    // themselves.
    std::stable_partition(voted.begin(), voted.end(), agrees);
    // The headers that agree tell the version; without them it is the one written today.
    if (told && !voted.empty() && agrees(voted.front())) {
        told->FormatVersion = voted.front().FormatVersion;
    }
    for (const TRecoveryHeader& shape : voted) {
        // SameSet drops repeats, so the earlier entry, told or the one with more votes, stands for
        // its set.
        if (std::ranges::none_of(shapes, [&](const auto& Other) { return Other.SameSet(shape); })) {
            shapes.push_back(shape);
        }
    }
    // The manifest names the parts of its set.
    if (DataParts) {
        // This can leave no shape at all.
        std::erase_if(shapes, [&](const auto& Shape) { return Shape.DataParts != *DataParts; });
    }
    return shapes;
}

std::vector<TRecoveryHeader> TSetShapes::VotedShapes(const TFoundHeaders& Found,
                                                     int RecoveryParts) const {
    // A RecoveryParts of zero accepts any recovery count.
    auto usable = [RecoveryParts](const std::optional<TFoundHeader>& Header) {
        return Header && Header->Fault == TRecoveryHeaderFault::None &&
               (RecoveryParts == 0 || Header->Header.RecoveryParts == RecoveryParts);
    };
    std::vector<std::pair<TRecoveryHeader, std::ptrdiff_t>> shapes;
    for (std::size_t i = 0; i < Found.size(); ++i) {
        // Each set is represented by the first header that sits at its own index; a header found
        // under another index still counts as a vote but never represents a set.
        if (!usable(Found[i]) || Found[i]->Header.Index != static_cast<int>(i) ||
            std::ranges::any_of(
                shapes, [&](const auto& Shape) { return Shape.first.SameSet(Found[i]->Header); })) {
            continue;
        }
        // Example: headers A, A and B at indices 0 to 2 give A two votes and B one, so A comes
        // first.
        const auto votes = std::ranges::count_if(Found, [&](const auto& Other) {
            return usable(Other) && Other->Header.SameSet(Found[i]->Header);
        });
        shapes.emplace_back(Found[i]->Header, votes);
    }
    // The stable sort keeps index order among shapes with equal votes.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const auto& One, const auto& Other) { return One.second > Other.second; });
    std::vector<TRecoveryHeader> ordered;
    for (const auto& shape : shapes) {
        ordered.push_back(shape.first);
    }
    return ordered;
}

std::optional<TRecoveryHeader> TSetShapes::DataPartsShape(int RecoveryParts) const {
    const std::string first = FLocate(TPartSetFormat::DataPartName(FDir, FBaseName, 0));
    const auto firstEntry = FindEntry(first);
    // A named pipe or a device is no part to read the count byte from.
    if (!firstEntry || firstEntry->IsDirectory || firstEntry->Size < 2) {
        return std::nullopt;
    }
    // An unreadable count byte reads as 0, which yields no shape.
    const int count = TPartSetFormat::ReadCountByte(first).value_or(0);
    const auto lastEntry =
        count < 2 ? std::nullopt
                  : FindEntry(FLocate(TPartSetFormat::DataPartName(FDir, FBaseName, count - 1)));
    if (!lastEntry || lastEntry->IsDirectory) {
        return std::nullopt;
    }
    // The shape takes one byte off each part's size. Example: 5 parts, the first 1001 bytes and
    // the last 401, give a split size of 1000 and a length of (5 - 1) * 1000 + 400 = 4400. A
    // recovery count of at least 1 is passed in for building.
    TRecoveryHeader shape =
        TRecoveryHeader::ForSplit(count, std::max(RecoveryParts, 1), firstEntry->Size - 1,
                                  (count - 1) * (firstEntry->Size - 1) + lastEntry->Size - 1);
    if (!shape.Consistent()) {
        return std::nullopt;
    }
    // The real count, which may be zero, replaces the one used for building.
    shape.RecoveryParts = RecoveryParts;
    return shape;
}

}  // namespace quarzel
