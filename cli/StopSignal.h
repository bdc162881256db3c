#pragma once

namespace quarzel::cli {

// Ctrl-C as the window's Stop button: the first SIGINT only sets the stop request, which the
// progress events hand to the engine; it also gives SIGINT back its default action, so that a
// second Ctrl-C ends the program at once. System calls are not restarted after it, so that a
// question waiting on the terminal is refused.
void InstallStopHandler();
bool StopRequested();
// After a stop by Ctrl-C, ends the program by SIGINT with its default action, as a shell
// expects of a program that Ctrl-C ended; returns at once otherwise.
void EndIfStopped();

}  // namespace quarzel::cli
