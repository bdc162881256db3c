#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/TestFiles.h"

namespace quarzel::test {

// The ways a medium fails a part; None leaves the set whole.
enum class TDamageKind {
    None,
    Truncate,
    Extend,
    FlipBits,
    Swap,
    Remove,
    Empty,
    Directory,
    Fifo,
    DevZeroLink,
};

// One damage of one part set on disk, drawn at random.
class TDamage {
  public:
    // A damage of one of Kinds for the set whose parts are PartSizes bytes long. Bytes it adds
    // are zeros for a set of ZeroData, and zeros or random for another.
    static TDamage Random(std::mt19937_64& Rng, const std::vector<std::int64_t>& PartSizes,
                          bool ZeroData, const std::vector<TDamageKind>& Kinds);

    void Apply(const std::string& Dir, const std::string& BaseName) const;
    std::string Describe() const;
    TDamageKind Kind() const { return FKind; }

  private:
    TDamageKind FKind = TDamageKind::None;
    int FPart = 0;
    int FOtherPart = 0;                                // Swap
    std::int64_t FLength = 0;                          // Truncate: the length left
    TBytes FAdded;                                     // Extend
    std::vector<std::pair<std::int64_t, int>> FFlips;  // FlipBits: offset and bit
};

const char* DamageName(TDamageKind Kind);

}  // namespace quarzel::test
