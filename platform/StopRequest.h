#pragma once

#include <exception>

namespace quarzel {

// A stop that the user asked for from outside the run, by a signal, recorded by its handler.
// A read of data that come when someone sends them (a pipe, a terminal) would otherwise wait
// on for data that may never come: it ends with EStopRequested instead. Cause tells what
// asked (the signal), never 0; the first cause stays. Safe in a signal handler.
void RequestStop(int Cause) noexcept;
// The cause of the stop asked for; 0 where none was.
int StopCause() noexcept;

// A read that a stop ended while it waited for data: no error, the run stops as the user
// asked.
class EStopRequested : public std::exception {
  public:
    const char* what() const noexcept override { return "stop requested"; }
};

}  // namespace quarzel
