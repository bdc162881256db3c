#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quarzel::fuzz {

// A broken invariant is a finding: libFuzzer saves the input when the program aborts.
inline void Require(bool Holds, const char* What) {
    if (!Holds) {
        std::fprintf(stderr, "invariant broken: %s\n", What);
        std::abort();
    }
}

// Polynomials of the reflected CRC-32s, for ReferenceCrc.
constexpr std::uint32_t Crc32Gzip = 0xEDB88320u;
constexpr std::uint32_t Crc32C = 0x82F63B78u;

// A reflected CRC-32 computed bit by bit, to hold the fast one against.
inline std::uint32_t ReferenceCrc(std::uint32_t Polynomial, const unsigned char* Data,
                                  std::size_t Size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < Size; ++i) {
        crc ^= Data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (Polynomial & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

}  // namespace quarzel::fuzz
