/*
 * Builds the file names of a set's data parts and recovery parts from a directory, a base name and
 * a number.
 */
#include "PartNames.h"

#include "FileSplitter.h"
#include "platform/Paths.h"

namespace quarzel {

std::string DataPartName(const std::string& Dir, const std::string& BaseName, int No) {
    return JoinPath(Dir, BaseName + "." + TFileSplitter::GetNumString(No));
}

std::string RecoveryPartName(const std::string& Dir, const std::string& BaseName, int Index) {
    return JoinPath(Dir, RecoveryPartFileName(BaseName, Index));
}

std::string RecoveryPartFileName(const std::string& BaseName, int Index) {
    const std::string digits = std::to_string(Index);
    // An index below 10 gets a leading zero: index 7 gives "NAME.rec07", index 42 gives
    // "NAME.rec42".
    return BaseName + ".rec" + (Index < 10 ? "0" + digits : digits);
}

}  // namespace quarzel
