// The process-wide build counters.
#include "bsp/BuildStats.h"

namespace ase2bzm {

void BuildStats::reset() {
    // A concurrent reader may see some counters cleared and others not yet.
    for (std::atomic<int64_t>* counter : {&input, &placed, &pending, &nodes, &stalls, &splits})
        counter->store(0, std::memory_order_relaxed);
    // Outside the loop because depth is an int32_t atomic.
    depth.store(0, std::memory_order_relaxed);
}

BuildStats& buildStats() {
    static BuildStats stats;
    return stats;
}

}  // namespace ase2bzm
