#include "platform/desktop_stop_signals.h"

#include <signal.h>
#include <sys/select.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Written by the handler, read by the main thread: the one kind of variable a handler may set.
volatile std::sig_atomic_t g_received = 0;

extern "C" void OnStopSignal(int signal) {
    // The first signal decides; a second one while the game saves changes nothing.
    if (g_received == 0) g_received = signal;
}

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kStopSignals) sigaddset(&set, s);
    return set;
}

}  // namespace

void StopSignals::Catch() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on as if nothing happened: the frame loop looks at the flag anyway.
    action.sa_flags = SA_RESTART;
    for (int s : kStopSignals) sigaction(s, &action, nullptr);
}

std::optional<int> StopSignals::Received() {
    const int signal = g_received;
    if (signal == 0) return std::nullopt;
    return signal;
}

std::string StopSignals::Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "signal " + std::to_string(signal);
    }
}

void StopSignals::BlockOutsideWaits() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

std::optional<int> StopSignals::TakePending() {
    // Unblocking delivers a pending signal before pthread_sigmask returns.
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return Received();
}

bool StopSignals::WaitReadable(int fd) {
    // pselect lets the stop signals in only while it waits, atomically: a signal that came while
    // a command ran is pending and ends the very next wait, and none slips in between the check
    // of the flag and the wait.
    sigset_t during;
    pthread_sigmask(SIG_SETMASK, nullptr, &during);
    for (int s : kStopSignals) sigdelset(&during, s);
    for (;;) {
        if (Received()) return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const int ready = pselect(fd + 1, &readable, nullptr, nullptr, nullptr, &during);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace platform
