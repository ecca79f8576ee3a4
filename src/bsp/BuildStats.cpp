// The build counters of the calling conversion, or the process's.
#include "bsp/BuildStats.h"

#include "core/RunContext.h"

namespace ase2bzm {

// Copies the counters one by one with relaxed loads, so a snapshot taken during a build may mix
// moments, and picks the counter set for the calling thread.
BuildCounts BuildStats::read() const {
    BuildCounts counts;
    counts.input = input.load(std::memory_order_relaxed);
    counts.placed = placed.load(std::memory_order_relaxed);
    counts.pending = pending.load(std::memory_order_relaxed);
    counts.nodes = nodes.load(std::memory_order_relaxed);
    counts.stalls = stalls.load(std::memory_order_relaxed);
    counts.splits = splits.load(std::memory_order_relaxed);
    counts.depth = depth.load(std::memory_order_relaxed);
    counts.done = done.load(std::memory_order_relaxed);
    return counts;
}

BuildStats& buildStats() {
    // Constructed once, on the first call, and shared by all threads whose run context has no
    // stats.
    static BuildStats process;
    BuildStats* own = run().stats;
    return own != nullptr ? *own : process;
}

}  // namespace ase2bzm
