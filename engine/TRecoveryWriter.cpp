/*
 * Writes the chosen recovery parts of a part set in one pass over the source file. Each part gets
 * its encoded header, then the code bytes that TRecoveryStripes computes from the data columns,
 * which are read from the source at each part's offset. Each target is a TReplacingFile, and
 * Commit runs only after the stripes finish and the source's XOR still equals the set's checksum.
 * The SHA-256 of each part covers its header and its code, and Hashes reports them.
 */
#include "TRecoveryWriter.h"

#include <memory>

#include "LocalizedErrors.h"
#include "PartNames.h"
#include "RaiseEvent.h"
#include "TRecoveryCode.h"
#include "TRecoveryStripes.h"
#include "platform/FileSystem.h"
#include "platform/TReplacingFile.h"

namespace quarzel {

TRecoveryWriter::TRecoveryWriter(std::string Source, const TRecoveryHeader& Set,
                                 TSplitLanguage Language)
    : FSource(std::move(Source)), FSet(Set), FLanguage(Language) {}

bool TRecoveryWriter::Write(const std::string& Dir, const std::string& BaseName,
                            const std::vector<int>& Indices, std::uint8_t CheckSum) {
    // DoWrite does the work, run through Localized with the writer's language.
    return Localized(FLanguage, [&] { return DoWrite(Dir, BaseName, Indices, CheckSum); });
}

bool TRecoveryWriter::DoWrite(const std::string& Dir, const std::string& BaseName,
                              const std::vector<int>& Indices, std::uint8_t CheckSum) {
    const int k = FSet.DataParts;
    std::vector<int> lost;
    std::vector<std::unique_ptr<TReplacingFile>> files;
    std::vector<std::unique_ptr<TSha256>> hashes;
    std::vector<TStripeColumn> targets;
    for (const int index : Indices) {
        const std::string name = RecoveryPartName(Dir, BaseName, index);
        // RaiseEvent returning true means stop: the run ends before any file is committed.
        if (FileExists(name) && RaiseEvent(OnFileExists, name)) {
            return false;
        }
        // A recovery part's position follows the k data positions; with k = 5, recovery part 2 is
        // position 7.
        lost.push_back(k + index);
        files.push_back(std::make_unique<TReplacingFile>(name));
        TRecoveryHeader header = FSet;
        header.Index = index;
        const TRecoveryHeader::TBytes bytes = header.Encode();
        files.back()->Stream().Write(bytes.data(), bytes.size());
        hashes.push_back(std::make_unique<TSha256>());
        // The header is hashed too, so the digest covers the whole file as written.
        hashes.back()->Update(bytes.data(), bytes.size());
        targets.push_back({&files.back()->Stream(), 0, FSet.CodeLength(), hashes.back().get()});
    }
    TFileStream source(FSource, fmOpenRead);
    // The source must be exactly as long as the set says; with k = 3, SplitSize 100 and LastLength
    // 40, that is 240 bytes.
    const std::int64_t length = (k - 1) * FSet.SplitSize + FSet.LastLength;
    if (source.Size() != length) {
        RaiseSourceChanged(FSource, FLanguage);
    }
    std::vector<TStripeColumn> sources;
    for (int no = 0; no < k; ++no) {
        // Every data column reads the same stream, at part no's offset, for that part's data
        // length.
        sources.push_back({&source, no * FSet.SplitSize, FSet.DataLength(no)});
    }
    const TRecoveryCode code(k, FSet.RecoveryParts, lost);
    TRecoveryStripes stripes(code, FSet.CodeLength(), FLanguage);
    if (!stripes.Run(sources, targets,
                     [this](int percent) { return RaiseEvent(OnProgress, percent); })) {
        return false;
    }
    source.Close();
    // The parts were cut from what the source held then; code from other bytes would
    // rebuild wrong parts.
    if (stripes.DataXor() != CheckSum) {
        RaiseSourceChanged(FSource, FLanguage);
    }
    // Commit and hashing go in Indices order, so Hashes()[i] belongs to Indices[i]. FHashes is
    // cleared only on this path, so a run that stops early leaves the earlier list in place.
    FHashes.clear();
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i]->Commit();
        FHashes.push_back(hashes[i]->Final());
    }
    return true;
}

}  // namespace quarzel
