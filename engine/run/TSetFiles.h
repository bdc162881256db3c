#pragma once

#include <string>
#include <vector>

#include "platform/TFileStream.h"

namespace quarzel {

// The files of a part set of Count parts that a restore reads: its parts, and beside them its
// recovery parts and its manifest.
class TSetFiles {
  public:
    TSetFiles(std::string Dir, std::string BaseName, int Count);

    // The recovery parts and the manifest that the set may have.
    std::vector<std::string> Others() const;
    // The identities of the files of the set that are there, each part opened once, so that
    // one that is no regular file or that another run holds stops the restore before it
    // begins. First: part 000, opened already, or null. Passing: a part that is no regular
    // file is passed over (it is rebuilt where its turn comes) rather than refused.
    std::vector<TFileIdentity> AtHand(const TFileStream* First, bool Passing) const;
    // Raises ESameFileError naming the file of the set that Out writes into, where it writes
    // into one.
    void RefuseAsOutput(const THandleStream& Out) const;

  private:
    std::string FDir;
    std::string FBaseName;
    int FCount;
};

}  // namespace quarzel
