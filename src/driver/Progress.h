// Live progress on standard error: the phase of the run, the build's bar and counts, and the time so far.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "bsp/BuildStats.h"

namespace ase2bzm {

// Where the progress line takes the build's counters from.
using BuildCountsReader = std::function<BuildCounts()>;

// What one redraw shows. The share is the bar's, already held from going back; -1 outside the build.
struct ProgressView {
    const char* phase = "";
    double share = -1;
    int64_t nodes = 0;
    int64_t placed = 0;
    double seconds = 0;
};

// The line for `view` in at most `columns` - 1 columns (a line that reaches the last column makes some
// terminals wrap): the polygons placed go first, then the bar narrows, the nodes go, then the bar, the share,
// and the time last.
std::string progressLine(const ProgressView& view, int columns);

// Draws on one terminal line from a thread of its own, at most 10 times a second, and erases the line when
// done. Disabled (no thread, nothing written) unless the stream is a terminal the user is watching that is not
// standard output's too: lines written there would land in the middle of the progress line.
class Progress {
public:
    Progress(std::FILE* terminal, bool enabled, BuildCountsReader counts);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // "reading", "building the tree", "writing", in that order: a phase before the one shown is not shown again.
    // Between the last two, "converting" follows by itself once the counters say that the tree is built.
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
    BuildCountsReader counts_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int phase_ = -1;         // index into the phases, only ever raised
    double shownShare_ = 0;  // the bar's share at the last redraw of the build
    bool stop_ = false;
    bool drawn_ = false;  // the line holds something to erase
    std::chrono::steady_clock::time_point start_;
};

}  // namespace ase2bzm
