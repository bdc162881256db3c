#include "StopSignal.h"

#include <signal.h>

#include "platform/StopRequest.h"

namespace quarzel::cli {

namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The cause of the stop is the signal that asked first, which the program ends by.
void OnStopSignal(int Signal) {
    RequestStop(Signal);
}

bool Ignored(int Signal) {
    struct sigaction current {};
    return ::sigaction(Signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void InstallStopHandler() {
    for (const int signal : StopSignals) {
        // Whoever started the program asked for it to be left running.
        if (Ignored(signal)) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        action.sa_flags = signal == SIGINT ? SA_RESETHAND : 0;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

bool StopRequested() {
    return StopCause() != 0;
}

void EndIfStopped() {
    const int signal = StopCause();
    if (signal == 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

}  // namespace quarzel::cli
