#pragma once

namespace quarzel::cli {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP as the window's Stop button: the first only sets the
// stop request, which the progress events hand to the engine, so that the run removes its
// temporary files before it ends. SIGINT also gets its default action back, so that a second
// Ctrl-C ends the program at once; a repeated SIGTERM or SIGHUP (a shell and the kernel both
// send one when a terminal closes) only repeats the request. A signal that was ignored when
// the program started (nohup, a background job) stays ignored. System calls are not restarted
// after any of them, so that a question waiting on the terminal is refused and a split waiting
// for its input stops.
void InstallStopHandler();
bool StopRequested();
// After a stop by one of these signals, ends the program by that signal with its default
// action, as a shell or a service manager expects of a program that the signal ended;
// returns at once otherwise.
void EndIfStopped();

}  // namespace quarzel::cli
