#include "engine/format/XorSum.h"

#include <cstring>

namespace quarzel {

namespace {

// Four vectors side by side: independent chains that the processor runs in parallel.
using TWords = std::uint64_t __attribute__((vector_size(32)));
constexpr std::size_t XorStride = 4 * sizeof(TWords);

inline void XorInto(TWords& Sum, const unsigned char* At) {
    TWords words;
    std::memcpy(&words, At, sizeof words);
    Sum ^= words;
}

// Built for AVX2 and for any x86-64 processor; the loader picks what this one runs.
#if defined(__x86_64__)
#define QUARZEL_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define QUARZEL_VECTOR_CLONES
#endif

QUARZEL_VECTOR_CLONES std::uint64_t XorStrides(const unsigned char* Buffer, std::size_t Strides) {
    TWords first{}, second{}, third{}, fourth{};
    for (std::size_t i = 0; i < Strides; ++i) {
        const unsigned char* at = Buffer + i * XorStride;
        XorInto(first, at);
        XorInto(second, at + sizeof(TWords));
        XorInto(third, at + 2 * sizeof(TWords));
        XorInto(fourth, at + 3 * sizeof(TWords));
    }
    const TWords all = first ^ second ^ third ^ fourth;
    return all[0] ^ all[1] ^ all[2] ^ all[3];
}

}  // namespace

std::uint8_t XorBytes(const unsigned char* Buffer, std::size_t Count) {
    const std::size_t strides = Count / XorStride;
    std::uint64_t word = XorStrides(Buffer, strides);
    for (unsigned shift = 32; shift >= 8; shift /= 2) {
        word ^= word >> shift;
    }
    auto sum = static_cast<std::uint8_t>(word);
    for (std::size_t i = strides * XorStride; i < Count; ++i) {
        sum ^= Buffer[i];
    }
    return sum;
}

}  // namespace quarzel
