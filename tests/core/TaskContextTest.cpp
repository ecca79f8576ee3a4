// The work of one conversion sees that conversion's run context on every thread that takes a piece of it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "core/RunContext.h"
#include "core/Threads.h"

namespace ase2bzm {
namespace {

// Each piece records the context it sees and its thread; the first piece holds its thread until another thread
// has taken a piece (or a deadline passes), so that the pieces cannot all run on the caller.
struct Seen {
    std::mutex lock;
    std::set<const RunContext*> contexts;
    std::set<std::thread::id> threads;
    std::atomic<int> others{0};
    std::thread::id caller = std::this_thread::get_id();

    void piece() {
        {
            std::lock_guard<std::mutex> guard(lock);
            contexts.insert(&run());
            threads.insert(std::this_thread::get_id());
        }
        if (std::this_thread::get_id() != caller) {
            ++others;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (others.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
};

TEST(TaskContext, LoopsAndPairsRunUnderTheCallersContext) {
    setThreadCount(4);
    RunContext mine;
    {
        ScopedRunContext scope(mine);

        Seen loop;
        parallelFor(64, 1, [&](size_t, size_t) { loop.piece(); });
        EXPECT_GT(loop.threads.size(), 1u) << "the loop never left the calling thread";
        EXPECT_EQ(loop.contexts, std::set<const RunContext*>{&mine});

        for (const bool stealing : {false, true}) {
            Seen pair;
            const auto first = [&] { pair.piece(); };
            const auto second = [&] { pair.piece(); };
            if (stealing)
                parallelInvokeStealing(first, second);
            else
                parallelInvoke(first, second);
            EXPECT_EQ(pair.contexts, std::set<const RunContext*>{&mine}) << (stealing ? "stealing" : "isolated");
        }
    }
    // Outside the guard the caller is back on the process's context.
    EXPECT_NE(&run(), &mine);
    setThreadCount(0);
}

}  // namespace
}  // namespace ase2bzm
