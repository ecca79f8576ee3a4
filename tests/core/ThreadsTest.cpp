// Loops sized by their work: small ones stay on the caller's thread, large ones are cut into tasks; the pool
// started ahead of the first loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/Threads.h"

namespace ase2bzm {
namespace {

struct Ranges {
    std::vector<std::pair<size_t, size_t>> seen;
    bool allOnCaller = true;
};

Ranges runLoop(size_t count, size_t itemWork) {
    Ranges r;
    std::mutex lock;
    const std::thread::id caller = std::this_thread::get_id();
    parallelForWork(count, itemWork, [&](size_t begin, size_t end) {
        std::lock_guard<std::mutex> guard(lock);
        r.seen.emplace_back(begin, end);
        if (std::this_thread::get_id() != caller) r.allOnCaller = false;
    });
    std::sort(r.seen.begin(), r.seen.end());
    return r;
}

TEST(ParallelForWork, CutsByTheWorkOfTheWholeLoop) {
    setThreadCount(4);
    setLoopWork(1000, 100);
    struct Case {
        size_t count, itemWork;
        bool oneCall;      // the whole range in one call on the caller's thread
        size_t maxLength;  // otherwise: no task longer than this
    };
    const Case cases[] = {
        {999, 1, true, 0},     // 999 units: below the limit
        {1000, 1, false, 100}, // 1000 units: at it
        {9, 111, true, 0},     // 999 units
        {10, 100, false, 1},   // 1000 units: one item is a whole task
        {1, 5000, false, 1},   // one item over the limit still goes to the pool
        {0, 7, true, 0},       // no call at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items of " << c.itemWork);
        const Ranges r = runLoop(c.count, c.itemWork);
        if (c.count == 0) {
            EXPECT_TRUE(r.seen.empty());
            continue;
        }
        size_t next = 0;
        for (const auto& [begin, end] : r.seen) {
            EXPECT_EQ(begin, next);
            EXPECT_GT(end, begin);
            if (!c.oneCall) {
                EXPECT_LE(end - begin, c.maxLength);
            }
            next = end;
        }
        EXPECT_EQ(next, c.count);
        if (c.oneCall) {
            EXPECT_EQ(r.seen.size(), 1u);
            EXPECT_TRUE(r.allOnCaller);
        }
    }
    // One thread never goes to the pool, whatever the work.
    setThreadCount(1);
    const Ranges alone = runLoop(100000, 100);
    EXPECT_EQ(alone.seen.size(), 1u);
    EXPECT_TRUE(alone.allOnCaller);
    resetLoopWork();
    setThreadCount(0);
}

// Each item of the loop is visited once, whatever was started ahead and whatever count was set since.
TEST(StartThreadsAhead, LoopsAfterItSeeEveryItemOnce) {
    struct Case {
        const char* what;
        int aheadCount;  // the count when the pool is started ahead
        int loopCount;   // the count when the loop runs
        bool twice;      // started ahead a second time before the loop
    } cases[] = {
        {"the same count", 4, 4, false},
        {"a count set after the start", 4, 3, false},
        {"started twice", 3, 3, true},
        {"one thread: nothing starts", 1, 4, false},
        {"one thread for the loop too", 1, 1, false},
    };
    setLoopWork(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setThreadCount(c.aheadCount);
        startThreadsAhead();
        if (c.twice) startThreadsAhead();
        setThreadCount(c.loopCount);
        std::vector<int> visits(1000, 0);
        parallelForWork(visits.size(), 1, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) ++visits[i];
        });
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), 1000);
    }
    // Started ahead and never used: the process still ends cleanly.
    setThreadCount(5);
    startThreadsAhead();
    resetLoopWork();
    setThreadCount(0);
}

}  // namespace
}  // namespace ase2bzm
