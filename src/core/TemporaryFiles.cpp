// The temporary name pattern, and a fixed table of paths that the signal handler removes.
#include "core/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace ase2bzm {

namespace {

// A conversion holds its output and a viewer run a few view files at once; past this many, files are made
// without the protection.
constexpr int kSlots = 16;
constexpr size_t kSlotPath = PATH_MAX;
// Names tried before giving up, each new one random: a clash is a file someone else made in that instant.
constexpr int kNameTries = 100;
constexpr size_t kRandomLetters = 6;

// A slot's state is its phase and the thread that set it, in one word, so that the handler sees both at once.
// Busy: its owner is copying a path in or letting go of it, and no file of it exists. Creating: the file is being
// made, or exists. Armed: the file exists. Taken: a handler has removed it, and the process is ending.
enum Phase : int64_t { kFree = 0, kBusy = 1, kCreating = 2, kArmed = 3, kTaken = 4 };
constexpr int kPhaseBits = 8;
int64_t stateOf(Phase phase) { return (static_cast<int64_t>(::gettid()) << kPhaseBits) | phase; }
Phase phaseOf(int64_t state) { return static_cast<Phase>(state & ((1 << kPhaseBits) - 1)); }
pid_t threadOf(int64_t state) { return static_cast<pid_t>(state >> kPhaseBits); }

// The handler may use only async-signal-safe calls, so it reads paths from this fixed table.
struct Slot {
    std::atomic<int64_t> state{kFree};
    char path[kSlotPath];
};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the handler needs a lock-free state");

Slot slots[kSlots];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// Removes the slot's file unless it cannot exist. A step another thread is taking is waited for, as it ends
// within a system call: a file it is making might otherwise appear after the removal. A step this thread was
// interrupted in has either made its file or not begun to.
void takeSlot(Slot& slot, pid_t self) {
    for (;;) {
        int64_t state = slot.state.load();
        const Phase phase = phaseOf(state);
        if (phase == kFree || phase == kTaken) return;
        const bool mine = threadOf(state) == self;
        if ((phase == kBusy || phase == kCreating) && !mine) continue;
        if (phase == kBusy) return;
        if (slot.state.compare_exchange_strong(state, (static_cast<int64_t>(self) << kPhaseBits) | kTaken)) {
            ::unlink(slot.path);
            return;
        }
    }
}

extern "C" void removeTemporariesAndEnd(int signal) {
    const int saved = errno;
    const pid_t self = ::gettid();
    for (Slot& slot : slots) takeSlot(slot, self);
    // The signal stays blocked until the handler returns; then its default action ends the process.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = saved;
}

// Sets a slot's phase when it is still in `from`; false when a handler took it meanwhile.
bool advance(Slot& slot, Phase from, Phase to) {
    int64_t expected = stateOf(from);
    return slot.state.compare_exchange_strong(expected, stateOf(to));
}

void fillRandom(std::string& path, std::mt19937_64& random) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (size_t i = path.size() - kRandomLetters; i < path.size(); ++i)
        path[i] = kLetters[random() % (sizeof kLetters - 1)];
}

}  // namespace

std::string temporaryPattern(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    constexpr size_t kAround = 1 + 1 + kRandomLetters;  // the leading dot, and a dot before the random letters
    size_t keep = name.size() < NAME_MAX - kAround ? name.size() : NAME_MAX - kAround;
    // Folder, slash and name stay shorter than PATH_MAX, which counts the terminator.
    const size_t room = folder.size() + 1 < PATH_MAX - 1 ? PATH_MAX - 1 - folder.size() - 1 : 0;
    if (room < kAround + keep) keep = room > kAround ? room - kAround : 0;
    return (folder == "/" ? std::string() : folder) + "/." + name.substr(0, keep) + "." +
           std::string(kRandomLetters, 'X');
}

void installSignalCleanup() {
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    // While one of them is handled on a thread the others wait there.
    for (const int signal : kCleanupSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : kCleanupSignals) {
        // A signal the run was started with ignored (nohup) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
    for (const int signal : kIgnoredSignals) ::signal(signal, SIG_IGN);
}

int createTemporary(const std::string& target, std::string& path, int& slot) {
    path = temporaryPattern(target);
    slot = -1;
    if (path.size() < kSlotPath) {
        for (int i = 0; i < kSlots && slot < 0; ++i) {
            int64_t free = kFree;
            if (slots[i].state.compare_exchange_strong(free, stateOf(kBusy))) slot = i;
        }
    }
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        fillRandom(path, random);
        if (slot >= 0) {
            std::memcpy(slots[slot].path, path.c_str(), path.size() + 1);
            advance(slots[slot], kBusy, kCreating);
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int error = errno;
        if (slot >= 0) advance(slots[slot], kCreating, fd >= 0 ? kArmed : kBusy);
        if (fd >= 0) return fd;
        if (error != EEXIST) {
            releaseTemporary(slot);
            slot = -1;
            errno = error;
            return -1;
        }
    }
    releaseTemporary(slot);
    slot = -1;
    errno = EEXIST;
    return -1;
}

void releaseTemporary(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    // A handler that took the slot first is ending the process; the slot stays with it.
    Slot& s = slots[slot];
    int64_t state = s.state.load();
    while (phaseOf(state) == kArmed || (phaseOf(state) == kBusy && threadOf(state) == ::gettid()))
        if (s.state.compare_exchange_weak(state, kFree)) return;
}

}  // namespace ase2bzm
