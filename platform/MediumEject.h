#pragma once

#include <string>
#include <vector>

#include "platform/MediumHolders.h"
#include "platform/TMedium.h"

namespace quarzel {

enum class TEjectResult {
    Ejected,
    // No UDisks2 service answers on the system bus: the user must unmount it.
    NoService,
    // Programs hold files or folders on it: they must let go first.
    Busy,
    // The service's policy does not let this user.
    NotAllowed,
    // The user dismissed the question for the password.
    Dismissed,
    // It was unmounted already: it can be removed.
    NotMounted,
    // Its device is gone and it is no longer mounted: it was pulled.
    Gone,
    // Still mounted, but from no device the service manages: the user must unmount it.
    Unmanaged,
    Failed,
};

struct TEjectOutcome {
    TEjectResult Result = TEjectResult::Failed;
    // The drive was powered off too, where it allows it.
    bool PoweredOff = false;
    // What the service said where it failed; where it unmounted but could not power the
    // drive off, why (the medium is safe to pull then).
    std::string Error;
    // Where it is busy: who holds it, as far as they can be named.
    std::vector<TMediumHolder> Holders;

    // Ejecting again can succeed once the user has done something about it.
    bool MayRetry() const {
        return Result == TEjectResult::Busy || Result == TEjectResult::Dismissed ||
               Result == TEjectResult::Failed;
    }
};

// Unmounts Medium through UDisks2 over the system bus, as desktop file managers do, so that a
// normal user may; then powers its drive off where the drive allows. Never runs a command.
// NoService where the bus cannot be reached or nobody owns UDisks2's name and the bus cannot
// start it; where the service refuses, what the user can do about it, and Failed with the
// service's message where it refuses for another reason.
TEjectOutcome EjectMedium(const TMedium& Medium);

}  // namespace quarzel
