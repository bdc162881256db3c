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

// A file of a part set: a part or a recovery part.
struct TSetFile {
    std::string Path;
    std::int64_t Size = 0;
};

// One damage of one or two files of a part set on disk, drawn at random.
class TDamage {
  public:
    // A damage of one of Kinds for one of Files, or two of them. Bytes it adds are zeros for
    // a set of ZeroData, and zeros or random for another.
    static TDamage Random(std::mt19937_64& Rng, const std::vector<TSetFile>& Files, bool ZeroData,
                          const std::vector<TDamageKind>& Kinds);

    void Apply() const;
    std::string Describe() const;
    TDamageKind Kind() const { return FKind; }
    // The files it damages.
    std::vector<std::string> Paths() const;

  private:
    TDamageKind FKind = TDamageKind::None;
    std::string FPath;
    std::string FOtherPath;                            // Swap
    std::int64_t FLength = 0;                          // Truncate: the length left
    TBytes FAdded;                                     // Extend
    std::vector<std::pair<std::int64_t, int>> FFlips;  // FlipBits: offset and bit
};

const char* DamageName(TDamageKind Kind);

}  // namespace quarzel::test
