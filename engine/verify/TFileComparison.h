#pragma once

#include <cstdint>
#include <string>

namespace quarzel {

class TBlockCopy;

// Compares two files byte for byte through the copy loop's buffer.
class TFileComparison {
  public:
    explicit TFileComparison(TBlockCopy& Copy) : FCopy(Copy) {}

    // -1 for equal files, else the offset of the first difference or the shorter length.
    std::int64_t Compare(const std::string& First, const std::string& Second);

  private:
    TBlockCopy& FCopy;
};

}  // namespace quarzel
