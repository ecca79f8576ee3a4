// Counters of the BSP build: read while it runs for the live progress, and after it for the summary.
#pragma once

#include <atomic>
#include <cstdint>

namespace ase2bzm {

// Relaxed atomics: another thread may read them at any time, and only the figures themselves matter.
struct BuildStats {
    std::atomic<int64_t> input{0};    // polygons handed to the build at its root
    std::atomic<int64_t> placed{0};   // polygons put on a node's on-plane lists or into a stall's leftover
    std::atomic<int64_t> pending{0};  // polygons in nodes still waiting to be built
    std::atomic<int64_t> nodes{0};    // BSP nodes built
    std::atomic<int64_t> stalls{0};   // nodes whose partition repeated their parent's
    std::atomic<int64_t> splits{0};   // polygons cut in two by a splitter
    std::atomic<int32_t> depth{0};    // deepest node built; the root has depth 1

    void reset();
};

// The counters of the process's builds; a driver resets them before a run.
BuildStats& buildStats();

}  // namespace ase2bzm
