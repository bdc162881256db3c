#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/SplitLanguage.h"

namespace quarzel {

enum class TPartState { Whole, Damaged, Missing, Unreadable };

struct TPartFinding {
    std::string Path;
    TPartState State = TPartState::Whole;
    // The system's reason where a part cannot be read.
    std::string Reason;
};

// Checks every part of a set against its manifest without writing anything.
class TSetVerifier {
  public:
    explicit TSetVerifier(TSplitLanguage Language) : FLanguage(Language) {}

    // Each part that the manifest NAME.sha256 in Dir names, in its order, with what is wrong
    // with it; nothing where there is no manifest. Raises Exception where the manifest cannot
    // be read or does not fit the set, EPartDamaged where part 000 tells an unfinished split.
    std::optional<std::vector<TPartFinding>> Verify(const std::string& Dir,
                                                    const std::string& BaseName);

  private:
    // Reads through Buffer, of ChunkSize bytes; FirstByte gets the part's first byte, left as
    // it is for an empty or unreadable part.
    TPartFinding Check(const std::string& Path, const std::string& Hash, unsigned char* Buffer,
                       int& FirstByte) const;

    TSplitLanguage FLanguage;
};

}  // namespace quarzel
