#pragma once

namespace quarzel::cli {

enum TExitStatus : int {
    exSuccess = 0,
    exError = 1,
    exUsage = 2,
    exStopped = 3,
    exChecksumMismatch = 4,  // or a part file damaged
    // repair: more parts lost than the recovery parts can rebuild.
    exTooMuchLost = 4,
    exPartsMissing = 5,
};

}  // namespace quarzel::cli
