/*
 * Tells from the count byte of part 000 how many parts a set should have, and which of them are
 * absent from the folder. Part names are built by TPartSetFormat from the folder and the base
 * name.
 */
#include "engine/restore/TCompleteness.h"

#include "engine/format/TPartSetFormat.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/OutcomeTexts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace quarzel {

TCompleteness::TCompleteness(std::string Dir, std::string BaseName, TSplitLanguage Language)
    : FDir(std::move(Dir)), FBaseName(std::move(BaseName)), FLanguage(Language) {}

std::string TCompleteness::MissingFiles() const {
    const std::string first = PartName(0);
    // Without part 000 no other part can be named.
    if (!FindEntry(first)) {
        return first;
    }
    const std::optional<int> count = TPartSetFormat::ReadCountByte(first);
    // A part 000 with no count byte is reported alone, just as a missing one is.
    if (!count) {
        return first;
    }
    // However many parts there are, the set is not whole.
    if (count == 0) {
        RaiseDamaged(first, UnfinishedSplitText(FLanguage), FLanguage);
    }
    std::string missing;
    // The loop starts at 1 because part 000 was found above. With count 3 and only the third part
    // absent, the result is that one name and a newline; an empty string means every part is
    // there.
    for (int i = 1; i < *count; ++i) {
        const std::string name = PartName(i);
        if (!FindEntry(name)) {
            missing += name + "\n";
        }
    }
    return missing;
}

int TCompleteness::ExpectedFileCount() const {
    const std::string first = PartName(0);
    // An empty part 000 promises no part at all.
    return FindEntry(first) ? TPartSetFormat::ReadCountByte(first).value_or(0) : -1;
}

int TCompleteness::CountOfFirstFile(const std::string& FirstFile) {
    return ReadableCount(FirstFile).value_or(0);
}

std::optional<int> TCompleteness::ReadableCount(const std::string& FirstFile) {
    if (!FileExists(FirstFile)) {
        return std::nullopt;
    }
    // An exception raised while the count byte is read becomes none here.
    try {
        return TPartSetFormat::ReadCountByte(FirstFile);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::string TCompleteness::PartName(int No) const {
    return TPartSetFormat::DataPartName(FDir, FBaseName, No);
}

}  // namespace quarzel
