#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/TestFiles.h"

namespace quarzel::test {

// A part set by its format alone, as another program would write and read it: part 000
// starts with the count byte, the last part ends with the XOR of the data.

std::string PartPath(const std::string& Dir, const std::string& BaseName, int No);

// Writes the set of Data at SplitSize bytes a part into Dir; the number of parts.
int WritePartSet(const std::string& Dir, const std::string& BaseName, const TBytes& Data,
                 std::int64_t SplitSize);

struct TSetContents {
    TBytes Data;
    std::uint8_t CheckSum = 0;
};

// The data of the set's parts joined in order, and its checksum byte; nothing when the count
// byte is 0 or a part of the set is missing, no regular file (links followed) or too short
// for its framing bytes.
std::optional<TSetContents> ReadPartSet(const std::string& Dir, const std::string& BaseName);

}  // namespace quarzel::test
