/*
 * Sorts a restored file that differs from the original, yet still matched its XOR checksum byte,
 * into the TBlindSpot that let it pass. The checks run in a fixed order. Equal lengths give Order
 * or BitColumns, by comparing byte counts. Otherwise the result is ZeroBytes when both agree with
 * their zeros dropped, then CheckSumAsData, and Coincidence when nothing else fits. BlindSpotName
 * gives the text under which the property test counts each outcome.
 */
#include "BlindSpot.h"

#include <algorithm>
#include <array>

namespace quarzel::test {

namespace {

std::array<std::size_t, 256> ByteCounts(const TBytes& Bytes) {
    std::array<std::size_t, 256> counts{};
    for (const unsigned char byte : Bytes) {
        ++counts[byte];
    }
    return counts;
}

TBytes WithoutZeros(TBytes Bytes) {
    std::erase(Bytes, 0);
    return Bytes;
}

// Original, its checksum byte, then zero bytes only.
bool HoldsCheckSumAsData(const TBytes& Original, const TBytes& Restored) {
    // Restored must be longer than Original and begin with all of it.
    if (Restored.size() <= Original.size() ||
        !std::equal(Original.begin(), Original.end(), Restored.begin())) {
        return false;
    }
    const auto tail = Restored.begin() + static_cast<std::ptrdiff_t>(Original.size());
    // For example, Restored made of Original, then a byte equal to Xor(Original), then 0, 0
    // counts. A non-zero byte after that checksum byte does not.
    return *tail == Xor(Original) &&
           std::all_of(tail + 1, Restored.end(), [](unsigned char B) { return B == 0; });
}

}  // namespace

TBlindSpot ClassifyBlindSpot(const TBytes& Original, const TBytes& Restored) {
    // With equal lengths, the same count of every byte value means only the order changed.
    if (Restored.size() == Original.size()) {
        return ByteCounts(Original) == ByteCounts(Restored) ? TBlindSpot::Order
                                                            : TBlindSpot::BitColumns;
    }
    if (WithoutZeros(Original) == WithoutZeros(Restored)) {
        return TBlindSpot::ZeroBytes;
    }
    return HoldsCheckSumAsData(Original, Restored) ? TBlindSpot::CheckSumAsData
                                                   : TBlindSpot::Coincidence;
}

const char* BlindSpotName(TBlindSpot Spot) {
    switch (Spot) {
        case TBlindSpot::Order:
            return "order";
        case TBlindSpot::BitColumns:
            return "bit columns";
        case TBlindSpot::ZeroBytes:
            return "zero bytes";
        case TBlindSpot::CheckSumAsData:
            return "checksum byte as data";
        case TBlindSpot::Coincidence:
            return "coincidence";
    }
    // Reached only for a value outside the five listed.
    return "";
}

}  // namespace quarzel::test
