#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/recovery/TRecoveryHeader.h"

namespace quarzel {

// What stands in the file of a recovery part.
struct TFoundHeader {
    TRecoveryHeader Header;
    TRecoveryHeaderFault Fault = TRecoveryHeaderFault::NotRecoveryPart;
};
// One for each index a recovery part may have; empty where no file lies there.
using TFoundHeaders = std::vector<std::optional<TFoundHeader>>;

// The shapes that a part set on disk may have: the one that its data parts tell and those
// that the headers of its recovery parts tell, in the order in which they win a tie.
class TSetShapes {
  public:
    // Locate: where a file of the set that would lie at a path is found.
    TSetShapes(std::string Dir, std::string BaseName,
               std::function<std::string(const std::string& Path)> Locate);

    TFoundHeaders ReadHeaders() const;
    // RecoveryParts: how many the set has where that is known from elsewhere (0 where not);
    // DataParts: where given, how many data parts the set has.
    std::vector<TRecoveryHeader> Shapes(const TFoundHeaders& Found, int RecoveryParts,
                                        std::optional<int> DataParts) const;

  private:
    // The shapes that the headers give under their own index, most often given first.
    std::vector<TRecoveryHeader> VotedShapes(const TFoundHeaders& Found, int RecoveryParts) const;
    // What the data parts tell, with RecoveryParts as its count of recovery parts; nothing
    // where part 000 or the last part is lost, or for a set of one part, which does not tell
    // its split size.
    std::optional<TRecoveryHeader> DataPartsShape(int RecoveryParts) const;

    std::string FDir;
    std::string FBaseName;
    std::function<std::string(const std::string& Path)> FLocate;
};

}  // namespace quarzel
