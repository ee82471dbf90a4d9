// Process-wide signal handling for programs that save files: a write past a file size limit fails
// with an error instead of killing the process, and an interrupt, termination or hang-up removes
// the temporary file a save has in progress before the process ends as the signal asks.
#pragma once

#include <signal.h>

namespace voxtrope::platform {

// Ignores SIGXFSZ and installs the cleanup handler for SIGINT, SIGTERM and SIGHUP. Signals that
// were ignored when the program started (a job run with nohup, say) stay ignored. Call once, early
// in main, before any save.
void InstallSaveSignalHandling();

// A temporary file in progress, named relative to an open folder descriptor. Between Arm and
// Disarm the cleanup handler unlinks it when one of the signals above arrives. A few saves may be
// armed at once (one per thread); a save that finds no free place simply goes unguarded.
class TemporaryGuard {
public:
    TemporaryGuard() = default;
    ~TemporaryGuard() { disarm(); }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

    // `name` is at most 63 bytes; `folder` stays open while armed.
    void arm(int folder, const char* name);
    void disarm();

private:
    int slot_ = -1;
};

// Blocks SIGINT, SIGTERM and SIGHUP for the calling thread while it lives, so that a file is never
// created or renamed without the guard knowing of it.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t previous_;  // the thread's signal mask before the block
};

}  // namespace voxtrope::platform
