#include "engine/recovery/TRecoveryWriter.h"

#include <algorithm>

#include "engine/format/TPartSetFormat.h"
#include "engine/recovery/TRecoveryCode.h"
#include "engine/run/RaiseEvent.h"
#include "engine/text/LocalizedErrors.h"
#include "platform/FileSystem.h"

namespace quarzel {

namespace {

// Narrow enough that a stripe (about 3 MiB for 11 parts and 2 recovery parts) stays in the
// processor's cache from its read through the code, the sums and the writes: with columns of
// 1 MiB the pass took a tenth more processor time, and the split 10 MiB more memory.
constexpr std::size_t CachedWidth = std::size_t{256} << 10;

}  // namespace

TRecoveryWriter::TRecoveryWriter(std::string Source, const TRecoveryHeader& Set,
                                 TSplitLanguage Language)
    : FSource(std::move(Source)), FSet(Set), FLanguage(Language) {}

bool TRecoveryWriter::Write(const std::string& Dir, const std::string& BaseName,
                            const std::vector<int>& Indices, std::uint8_t CheckSum) {
    const std::atomic<bool> never = false;
    if (!Prepare(Dir, BaseName, Indices) || !Encode(never)) {
        return false;
    }
    Commit(CheckSum);
    return true;
}

bool TRecoveryWriter::Prepare(const std::string& Dir, const std::string& BaseName,
                              const std::vector<int>& Indices) {
    return Localized(FLanguage, [&] {
        FLost.clear();
        FFiles.clear();
        FTargets.clear();
        FSha.clear();
        FHashes.clear();
        for (int index = 0; index < FSet.RecoveryParts; ++index) {
            // The table holds the cells of every recovery part, also of those written in
            // another pass.
            FLost.push_back(FSet.DataParts + index);
            FTargets.push_back({nullptr, 0, FSet.CodeLength()});
            if (std::ranges::find(Indices, index) == Indices.end()) {
                continue;
            }
            const std::string name = TPartSetFormat::RecoveryPartName(Dir, BaseName, index);
            if (FileExists(name) && RaiseEvent(OnFileExists, name)) {
                return false;
            }
            FFiles.push_back(std::make_unique<TReplacementFile>(name));
            TRecoveryHeader header = FSet;
            header.Index = index;
            const TRecoveryHeader::TBytes bytes = header.Encode();
            FFiles.back()->Stream().Write(bytes.data(), bytes.size());
            FTargets.back().Stream = &FFiles.back()->Stream();
            if (HashParts) {
                FSha.push_back(std::make_unique<TSha256>());
                FSha.back()->Update(bytes.data(), bytes.size());
                FTargets.back().Hash = FSha.back().get();
            }
        }
        return true;
    });
}

bool TRecoveryWriter::Encode(const std::atomic<bool>& Stop) {
    return Localized(FLanguage, [&] { return DoEncode(Stop); });
}

bool TRecoveryWriter::DoEncode(const std::atomic<bool>& Stop) {
    // The split beside this pass holds the source locked.
    TFileStream source(FSource, fmShareDenyNone);
    const std::int64_t length = (FSet.DataParts - 1) * FSet.SplitSize + FSet.LastLength;
    if (source.Size() != length) {
        RaiseSourceChanged(FSource, FLanguage);
    }
    std::vector<TStripeColumn> sources;
    for (int no = 0; no < FSet.DataParts; ++no) {
        sources.push_back({&source, no * FSet.SplitSize, FSet.DataLength(no)});
    }
    const TRecoveryCode code(FSet.DataParts, FSet.RecoveryParts, FLost);
    TRecoveryStripes stripes(code, FSet.CodeLength(), FLanguage, CachedWidth);
    // The cells are summed where the pass holds them anyway.
    FCells = TCellTable(TCellTable::RowsOf(FSet.CodeLength()), FSet.DataParts + FSet.RecoveryParts);
    if (FSet.HasCells()) {
        stripes.SumCells(&FCells);
    }
    if (!stripes.Run(sources, FTargets,
                     [&](int percent) { return Stop || RaiseEvent(OnProgress, percent); })) {
        return false;
    }
    source.Close();
    FDataXor = stripes.DataXor();
    if (FSet.HasCells() && !Stop) {
        FCells.CheckSum = FDataXor;
        const std::vector<unsigned char> table = FCells.Encode();
        for (const auto& file : FFiles) {
            file->Stream().Write(table.data(), table.size());
        }
        for (const auto& sha : FSha) {
            sha->Update(table.data(), table.size());
        }
    }
    for (const auto& sha : FSha) {
        FHashes.push_back(sha->Final());
    }
    return !Stop;
}

void TRecoveryWriter::Commit(std::uint8_t CheckSum) {
    // The parts were cut from what the source held then; code from other bytes would
    // rebuild wrong parts.
    if (FDataXor != CheckSum) {
        RaiseSourceChanged(FSource, FLanguage);
    }
    Localized(FLanguage, [&] {
        for (const auto& file : FFiles) {
            file->Commit();
        }
    });
}

}  // namespace quarzel
