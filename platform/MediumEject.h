#pragma once

#include <string>

#include "platform/TMedium.h"

namespace quarzel {

enum class TEjectResult {
    Ejected,
    // No UDisks2 service answers on the system bus: the user must unmount it.
    NoService,
    Failed,
};

struct TEjectOutcome {
    TEjectResult Result = TEjectResult::Failed;
    // The drive was powered off too, where it allows it.
    bool PoweredOff = false;
    // What the service said where it failed; where it unmounted but could not power the
    // drive off, why (the medium is safe to pull then).
    std::string Error;
};

// Unmounts Medium through UDisks2 over the system bus, as desktop file managers do, so that a
// normal user may; then powers its drive off where the drive allows. Never runs a command.
// NoService where the bus cannot be reached or nobody owns UDisks2's name and the bus cannot
// start it; Failed with the service's message where it refuses, as for a medium not mounted.
TEjectOutcome EjectMedium(const TMedium& Medium);

}  // namespace quarzel
