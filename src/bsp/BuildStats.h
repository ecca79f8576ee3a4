// Counters of the BSP build: read while it runs for the live progress, and after it for the summary.
#pragma once

#include <atomic>
#include <cstdint>

namespace ase2bzm {

// The counters at one moment, as a reader outside the build sees them.
struct BuildCounts {
    int64_t input = 0;
    int64_t placed = 0;
    int64_t pending = 0;
    int64_t nodes = 0;
    int64_t stalls = 0;
    int64_t splits = 0;
    int32_t depth = 0;
    bool done = false;
};

// Relaxed atomics: another thread may read them at any time, and only the figures themselves matter.
struct BuildStats {
    std::atomic<int64_t> input{0};   // polygons handed to the build at its root
    std::atomic<int64_t> placed{0};  // polygons put on a node's on-plane lists or into a stall's leftover
    // Polygons in nodes still waiting to be built. A node's own polygons leave it only when its children's come
    // in, in one step, so that it never passes through zero while polygons are still to be placed.
    std::atomic<int64_t> pending{0};
    std::atomic<int64_t> nodes{0};   // BSP nodes built
    std::atomic<int64_t> stalls{0};  // nodes whose partition repeated their parent's
    std::atomic<int64_t> splits{0};  // polygons cut in two by a splitter
    std::atomic<int32_t> depth{0};   // deepest node built; the root has depth 1
    std::atomic<bool> done{false};   // the whole tree is built

    BuildCounts read() const;
};

// The counters of the conversion whose run context stands on the calling thread (RunContext::stats), else the
// process's, which only a build outside any conversion (a test that builds a tree itself) counts in.
BuildStats& buildStats();

}  // namespace ase2bzm
