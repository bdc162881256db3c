#pragma once

#include <utility>

namespace quarzel {

// Calls Event, when one is assigned, with Abort preset to false; true when it answered
// Abort.
template <class TEvent, class... TArgs>
bool RaiseEvent(const TEvent& Event, TArgs&&... Args) {
    if (!Event) {
        return false;
    }
    bool abort = false;
    Event(std::forward<TArgs>(Args)..., abort);
    return abort;
}

}  // namespace quarzel
