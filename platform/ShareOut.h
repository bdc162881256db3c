#pragma once

#include <cstddef>
#include <functional>

namespace quarzel {

// Calls Work for every index below Count, the indices taken in rising order by threads, one
// for each core up to four, the caller's among them; each thread hands its own Buffer of
// BufferSize bytes to every call it makes. Where a call raises, no further index begins, and
// once every thread has ended the exception of the lowest index that raised is raised again:
// the one that a loop over the indices in order would have met first.
void ShareOut(std::size_t Count, std::size_t BufferSize,
              const std::function<void(std::size_t Index, unsigned char* Buffer)>& Work);

}  // namespace quarzel
