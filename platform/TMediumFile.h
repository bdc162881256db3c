#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/TFileStream.h"

namespace quarzel {

// A file read as its medium holds it, not as the page cache remembers it: a stick that lost
// what it acknowledged (a worn one, or one that holds less than it claims) gives back what it
// really holds. The file's pages are written out and dropped before the first read, and
// dropped again at the end, so that reading a large set does not push everything else out of
// the cache. Where the cache is the medium (tmpfs) nothing changes.
class TMediumFile : public TFileStream {
  public:
    // What Hash hands on of each piece it read.
    using TTake = std::function<void(const unsigned char* Data, std::size_t Count)>;

    // Opens FileName for reading, fmShareDenyNone for a file that this run holds. Raises what
    // TFileStream raises, and EReadError where the file's written pages cannot be brought to
    // the medium.
    explicit TMediumFile(std::string FileName, TFileMode Mode = fmOpenRead);
    ~TMediumFile() override;

    // Reads the file from its position to the size it has now through Buffer, of BufferSize
    // bytes, and gives the SHA-256 of what came, in lower-case hex. Take sees every piece in
    // turn; what it raises ends the reading.
    std::string Hash(unsigned char* Buffer, std::size_t BufferSize, const TTake& Take = {});
    void Close() override;

  private:
    void DropPages() const;
};

}  // namespace quarzel
