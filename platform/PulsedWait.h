#pragma once

#include <chrono>
#include <functional>

namespace quarzel {

// How often a run lets the program's messages run while it works or waits: twice in the
// 100 ms that a window may go without them, since a pulse comes only between two steps.
constexpr std::chrono::milliseconds PulseInterval{50};

// Runs Work, which may block for long (a sync onto a slow medium), on a thread of its own
// while the calling thread calls Pulse every PulseInterval, and rethrows what Work threw.
// Without a Pulse, Work runs on the calling thread.
void RunPulsed(const std::function<void()>& Work, const std::function<void()>& Pulse);

}  // namespace quarzel
