#include "platform_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace voxtrope::platform {
namespace {

enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };

// The temporaries in progress, read by the signal handler: only lock-free atomics and plain
// bytes written before the slot is marked armed.
struct GuardSlot {
    std::atomic<int> state{kFree};
    int folder = -1;
    char name[64] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSlotCount = 8;
GuardSlot slots[kSlotCount];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void CleanUpAndEnd(int signal) {
    for (GuardSlot& slot : slots) {
        if (slot.state.load() == kArmed) ::unlinkat(slot.folder, slot.name, 0);
    }
    // Ends the process the way the signal would have: its status says which signal it was.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void CleanupSignalSet(sigset_t& set) {
    sigemptyset(&set);
    for (int signal : kCleanupSignals) sigaddset(&set, signal);
}

}  // namespace

void InstallSaveSignalHandling() {
    ::signal(SIGXFSZ, SIG_IGN);  // writes past RLIMIT_FSIZE then fail with EFBIG
    for (int signal : kCleanupSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = CleanUpAndEnd;
        CleanupSignalSet(action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

void TemporaryGuard::arm(int folder, const char* name) {
    disarm();
    if (std::strlen(name) >= sizeof(GuardSlot::name)) return;
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        slots[i].folder = folder;
        std::strcpy(slots[i].name, name);
        slots[i].state.store(kArmed);
        slot_ = i;
        return;
    }
}

void TemporaryGuard::disarm() {
    if (slot_ < 0) return;
    slots[slot_].state.store(kFree);
    slot_ = -1;
}

SignalBlock::SignalBlock() {
    sigset_t block;
    CleanupSignalSet(block);
    ::pthread_sigmask(SIG_BLOCK, &block, &previous_);
}

SignalBlock::~SignalBlock() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace voxtrope::platform
