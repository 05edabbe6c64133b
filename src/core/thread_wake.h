#pragma once
// Waking a thread that waits in a system call, such as a write to a pipe whose
// reader never reads: a real-time signal whose handler does nothing, installed
// without SA_RESTART, makes the call return EINTR, and the file layer then
// ends a write whose stop flag is set (StopWritesWhen). One handler for the
// whole process, whoever wakes.

#include <pthread.h>

namespace sinevane {

// Installs the handler, once; later calls do nothing. Call it before the
// thread to wake can start waiting.
void PrepareThreadWake();

// Sends the signal to `thread`. A wake that comes just before the call
// begins is lost: send again until the thread has ended.
void WakeThread(pthread_t thread);

} // namespace sinevane
