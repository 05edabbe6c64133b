/*
 * Installs an empty handler for SIGRTMIN on first use and sends that signal to one thread.
 */
#include "core/thread_wake.h"

#include <csignal>

namespace sinevane {

namespace {

int WakeSignal()
{
    static const int signal = [] {
        struct sigaction action {};
        // Ignoring the signal would interrupt no call, and its default action would end the
        // process.
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGRTMIN, &action, nullptr); // without SA_RESTART
        return int(SIGRTMIN);
    }();
    return signal;
}

} // namespace

void PrepareThreadWake() { WakeSignal(); }

void WakeThread(pthread_t thread) { ::pthread_kill(thread, WakeSignal()); }

} // namespace sinevane
