/*
 * Builds and parses the file names of a part set and does the arithmetic of its layout. Data parts
 * are BaseName, a dot and three digits; recovery parts are BaseName.rec and two digits. PartNumber
 * reverses the data-part naming, and SetNamedBy uses it to get back from a part's path to the
 * set's name.
 */
#include "engine/format/TPartSetFormat.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/TFileStream.h"

namespace quarzel {

std::string TPartSetFormat::NumberText(int No) {
    const std::string digits = std::to_string(No);
    // Pads to three digits: 7 becomes "007", 42 becomes "042", 254 stays "254".
    if (No <= 9) {
        return "00" + digits;
    }
    return No <= 99 ? "0" + digits : digits;
}

std::string TPartSetFormat::DataPartFileName(const std::string& BaseName, int No) {
    return BaseName + "." + NumberText(No);
}

std::string TPartSetFormat::DataPartName(const std::string& Dir, const std::string& BaseName,
                                         int No) {
    return JoinPath(Dir, DataPartFileName(BaseName, No));
}

std::optional<int> TPartSetFormat::PartNumber(const std::string& Path) {
    constexpr std::size_t Ending = 4;
    const std::string name = ExtractFileName(Path);
    // At least one character must come before the dot, so ".000" alone names no part.
    if (name.size() <= Ending || name[name.size() - Ending] != '.') {
        return std::nullopt;
    }
    int no = 0;
    for (std::size_t i = name.size() - Ending + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return std::nullopt;
        }
        no = no * 10 + (name[i] - '0');
    }
    // Endings "255" to "999" are digits too but lie beyond MaxParts.
    return no < MaxParts ? std::optional<int>(no) : std::nullopt;
}

std::string TPartSetFormat::SetNamedBy(const std::string& Path) {
    // If NAME.002.000 exists, NAME.002 was split itself and names its own set.
    if (!PartNumber(Path) || FindEntry(DataPartFileName(Path, 0))) {
        return Path;
    }
    return Path.substr(0, Path.size() - 4);
}

std::string TPartSetFormat::RecoveryPartFileName(const std::string& BaseName, int Index) {
    const std::string digits = std::to_string(Index);
    // Two digits: 3 becomes "rec03", 42 stays "rec42".
    return BaseName + ".rec" + (Index < 10 ? "0" + digits : digits);
}

std::string TPartSetFormat::RecoveryPartName(const std::string& Dir, const std::string& BaseName,
                                             int Index) {
    return JoinPath(Dir, RecoveryPartFileName(BaseName, Index));
}

std::int64_t TPartSetFormat::CountParts(std::int64_t Length, std::int64_t SplitSize) {
    const std::int64_t whole = Length / SplitSize;
    // 250 bytes at 100 give 2 whole parts and a remainder, so 3; 200 at 100 gives 2; 0 bytes gives
    // 1.
    return Length % SplitSize != 0 || whole == 0 ? whole + 1 : whole;
}

std::optional<int> TPartSetFormat::ReadCountByte(const std::string& Path) {
    TFileStream part(Path, fmOpenRead);
    unsigned char count = 0;
    const std::size_t read = part.Read(&count, 1);
    part.Close();
    // An empty file reads 0 bytes and gives nothing; the stream is closed before returning either
    // way.
    return read == 1 ? std::optional<int>(count) : std::nullopt;
}

}  // namespace quarzel
