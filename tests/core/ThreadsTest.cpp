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

// The build's two sizes decide: a loop below kSerialLoopWork in all is one call on the caller's thread, any
// other is cut into tasks of about kLoopTaskWork each.
TEST(ParallelForWork, CutsByTheWorkOfTheWholeLoop) {
    setThreadCount(4);
    struct Case {
        size_t count, itemWork;
        bool oneCall;  // the whole range in one call on the caller's thread
    };
    constexpr size_t kLimit = kSerialLoopWork;
    std::vector<Case> cases = {
        {kLimit, 1, false},                  // at the limit
        {(kLimit + 110) / 111, 111, false},  // at or just above it
        {1, kLimit + kLoopTaskWork, false},  // one item over the limit still goes to the pool
        {0, 7, true},                        // no call at all
    };
    if (kLimit > 1) {
        cases.push_back({kLimit - 1, 1, true});            // just below the limit
        cases.push_back({(kLimit - 1) / 111, 111, true});  // below it
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items of " << c.itemWork);
        const Ranges r = runLoop(c.count, c.itemWork);
        if (c.count == 0) {
            EXPECT_TRUE(r.seen.empty());
            continue;
        }
        const size_t maxLength = std::max<size_t>(1, kLoopTaskWork / c.itemWork);
        size_t next = 0;
        for (const auto& [begin, end] : r.seen) {
            EXPECT_EQ(begin, next);
            EXPECT_GT(end, begin);
            if (!c.oneCall) {
                EXPECT_LE(end - begin, maxLength);
            }
            next = end;
        }
        EXPECT_EQ(next, c.count);
        if (c.oneCall) {
            EXPECT_EQ(r.seen.size(), 1u);
            EXPECT_TRUE(r.allOnCaller);
        } else if (c.count > maxLength) {
            EXPECT_GT(r.seen.size(), 1u);
        }
    }
    // One thread never goes to the pool, whatever the work.
    setThreadCount(1);
    const Ranges alone = runLoop(100000, kLimit + 1);
    EXPECT_EQ(alone.seen.size(), 1u);
    EXPECT_TRUE(alone.allOnCaller);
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
    // Work enough per item that every item is a task of its own.
    constexpr size_t kItemWork = std::max(kSerialLoopWork, kLoopTaskWork) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setThreadCount(c.aheadCount);
        startThreadsAhead();
        if (c.twice) startThreadsAhead();
        setThreadCount(c.loopCount);
        std::vector<int> visits(1000, 0);
        parallelForWork(visits.size(), kItemWork, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) ++visits[i];
        });
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), 1000);
    }
    // Started ahead and never used: the process still ends cleanly.
    setThreadCount(5);
    startThreadsAhead();
    setThreadCount(0);
}

}  // namespace
}  // namespace ase2bzm
