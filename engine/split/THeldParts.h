#pragma once

#include <memory>
#include <vector>

#include "platform/TFileStream.h"

namespace quarzel {

// The parts that a split under way has written, held open and so locked until it ends, so
// that no other run rewrites them meanwhile.
class THeldParts {
  public:
    void Hold(std::unique_ptr<TFileStream> Part) { FParts.push_back(std::move(Part)); }
    // The first part held; null where none is.
    TFileStream* First() const { return FParts.empty() ? nullptr : FParts.front().get(); }
    // Closes every part, each close checked; raises the stream layer's errors.
    void Release();
    // Lets go of them on a way out that already reports an error or a stop.
    void Drop() { FParts.clear(); }

  private:
    std::vector<std::unique_ptr<TFileStream>> FParts;
};

}  // namespace quarzel
