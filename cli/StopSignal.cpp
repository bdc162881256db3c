#include "StopSignal.h"

#include <signal.h>

#include <csignal>

namespace quarzel::cli {

namespace {

volatile std::sig_atomic_t StopFlag = 0;

void OnInterrupt(int) {
    StopFlag = 1;
}

}  // namespace

void InstallStopHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
}

bool StopRequested() {
    return StopFlag != 0;
}

void EndIfStopped() {
    if (StopFlag == 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::raise(SIGINT);
}

}  // namespace quarzel::cli
