// Runs formatted side by side: the text comes out in item order, a batch written before the next is formatted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/OrderedRuns.h"
#include "core/Threads.h"
#include "support/Files.h"

namespace ase2bzm {
namespace {

// Two full batches and a short one, every run its own task on four threads: each item's line must come where its
// position says, and when a run is formatted the file must hold every earlier batch and nothing of its own.
TEST(OrderedRuns, WritesInItemOrderABatchAtATime) {
    constexpr size_t kItems = 2 * OrderedRuns::kBatch + 70;
    // Work enough per item that every run of a batch goes to a task of its own.
    constexpr size_t kItemWork = size_t{1} << 24;
    std::string expected;
    std::vector<long> batchStart;  // bytes of the lines before each batch
    for (size_t i = 0; i < kItems; ++i) {
        if (i % OrderedRuns::kBatch == 0) batchStart.push_back(static_cast<long>(expected.size()));
        expected += "item " + std::to_string(i) + "\n";
    }
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        setThreadCount(threads);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        std::vector<long> seenAtRun((kItems + OrderedRuns::kRun - 1) / OrderedRuns::kRun, -1);
        OrderedRuns runs;
        runs.all(kItems, kItemWork, out, [&](TraceLine* buffer, size_t from, size_t to) {
            seenAtRun[from / OrderedRuns::kRun] = std::ftell(out);
            for (size_t i = from; i < to; ++i)
                buffer->appendText("item ").appendInt(static_cast<int>(i)).appendText("\n");
        });
        setThreadCount(0);
        EXPECT_TRUE(test::readAll(out) == expected) << "the lines are out of order";
        for (size_t run = 0; run < seenAtRun.size(); ++run)
            ASSERT_EQ(seenAtRun[run], batchStart[run / OrderedRuns::kBatchRuns]) << "run " << run;
        std::fclose(out);
    }
}

// Without a stream the items' work is still done, once each, and no buffer is handed out.
TEST(OrderedRuns, WithoutAStreamEveryItemIsVisitedOnceWithoutABuffer) {
    constexpr size_t kItems = OrderedRuns::kBatch + 1;
    std::vector<int> visits(kItems, 0);
    bool anyBuffer = false;
    setThreadCount(4);
    OrderedRuns runs;
    runs.all(kItems, size_t{1} << 24, nullptr, [&](TraceLine* buffer, size_t from, size_t to) {
        if (buffer != nullptr) anyBuffer = true;
        for (size_t i = from; i < to; ++i) ++visits[i];
    });
    setThreadCount(0);
    EXPECT_FALSE(anyBuffer);
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), static_cast<long>(kItems));
}

}  // namespace
}  // namespace ase2bzm
