// Live progress on standard error: the phase of the run, and while the tree is built a bar with a rate.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace ase2bzm {

// Draws on one terminal line from a thread of its own, at most 10 times a second, and erases the line when
// done. Disabled (no thread, nothing written) unless the stream is a terminal the user is watching.
class Progress {
public:
    Progress(std::FILE* terminal, bool enabled);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // "reading", "building the tree", "writing"; shown from the next redraw on. The building phase turns
    // into "converting" by itself once the build has placed every polygon.
    void phase(const char* name);
    // Runs `print` with the progress line erased, for messages that must not be mixed into it.
    void printAside(const std::function<void()>& print);
    // Stops drawing and erases the line; drawing does not resume.
    void finish();

private:
    void loop();
    void drawLocked();
    void eraseLocked();

    std::FILE* terminal_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const char* phase_ = nullptr;
    bool building_ = false;
    bool stop_ = false;
    bool drawn_ = false;  // the line holds something to erase
    std::chrono::steady_clock::time_point buildStart_;
};

}  // namespace ase2bzm
