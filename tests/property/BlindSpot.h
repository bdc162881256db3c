#pragma once

#include "support/TestFiles.h"

namespace quarzel::test {

// How a restored file can differ from the original and still match a checksum byte.
enum class TBlindSpot {
    Order,           // the same bytes in another order: XOR does not see order
    BitColumns,      // bytes changed in place, the flips cancelling in every bit column
    ZeroBytes,       // zero bytes added or dropped: they do not change the XOR
    CheckSumAsData,  // the old checksum byte read as data, an added zero byte as checksum
    Coincidence,     // the bytes added or dropped happen to XOR to zero: 1 in 256
};

TBlindSpot ClassifyBlindSpot(const TBytes& Original, const TBytes& Restored);
const char* BlindSpotName(TBlindSpot Spot);

}  // namespace quarzel::test
