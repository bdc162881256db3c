#pragma once

#include <cstddef>
#include <cstdint>

namespace quarzel {

// The XOR of Count bytes: the part set's checksum over one piece of data.
std::uint8_t XorBytes(const unsigned char* Buffer, std::size_t Count);

}  // namespace quarzel
