/*
 * Allocates one page more than asked and rounds the address up to a 4096 boundary, so 0x1010
 * becomes 0x2000.
 */
#include "TPageBuffer.h"

#include <cstdint>

namespace quarzel {

namespace {

constexpr std::uintptr_t PageSize = 4096;

}  // namespace

TPageBuffer::TPageBuffer(std::size_t Size)
    : FStorage(new unsigned char[Size + PageSize]),
      FData(reinterpret_cast<unsigned char*>(
          (reinterpret_cast<std::uintptr_t>(FStorage.get()) + PageSize - 1) & ~(PageSize - 1))) {}

}  // namespace quarzel
