// Frees what a run no longer needs on a thread of its own, while the run finishes its files.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace ase2bzm {

// Freeing a large tree is a walk over memory long out of the cache; on a thread of its own it overlaps with
// closing the trace and the output. Everything handed over is freed when wait() returns or the release is
// destroyed, so nothing is left for the exit to find. Without a thread to spare it is freed on the spot.
class BackgroundRelease {
public:
    explicit BackgroundRelease(bool useThread) : useThread_(useThread) {}
    ~BackgroundRelease() { wait(); }
    BackgroundRelease(const BackgroundRelease&) = delete;
    BackgroundRelease& operator=(const BackgroundRelease&) = delete;

    // Takes `value` and destroys it on the release thread, after whatever was handed over before.
    template <class T>
    void release(T value) {
        wait();
        if (!useThread_) return;  // freed here, on the spot
        try {
            thread_ = std::thread([held = std::move(value)]() mutable { [[maybe_unused]] T gone = std::move(held); });
        } catch (const std::system_error&) {
            // No thread to be had: the value was freed with the call that could not be handed over.
        }
    }

    // Returns once everything handed over is freed.
    void wait() {
        if (thread_.joinable()) thread_.join();
    }

private:
    bool useThread_;
    std::thread thread_;
};

}  // namespace ase2bzm
