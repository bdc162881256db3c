#pragma once

#include <string>
#include <vector>

#include "platform/THandleStream.h"

namespace quarzel {

// The files of a part set of Count parts that a restore reads: its parts, and beside them its
// recovery parts and its manifest.
class TSetFiles {
  public:
    TSetFiles(std::string Dir, std::string BaseName, int Count);

    // The recovery parts and the manifest that the set may have.
    std::vector<std::string> Others() const;
    // Raises ESameFileError naming the file of the set that Out writes into, where it writes
    // into one.
    void RefuseAsOutput(const THandleStream& Out) const;

  private:
    std::string FDir;
    std::string FBaseName;
    int FCount;
};

}  // namespace quarzel
