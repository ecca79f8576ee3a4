// The BSP build shares its loops out over threads without changing a byte of the trace or the tree.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bsp/BSPNode.h"
#include "core/HeldTrace.h"
#include "core/RunContext.h"
#include "core/Threads.h"
#include "geometry/GeometryFixtures.h"
#include "support/Files.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

using test::at;

// Triangles and quads crossing each other in a box, every fifth in the plane z = 7: the build splits,
// sorts polygons onto both on-plane lists and scores lists with shared planes.
void fillSoup(BSPNode& root, int count) {
    std::mt19937 random(20261223);
    auto coordinate = [&](float spread) { return static_cast<float>(random() % 2001) / 1000.0f * spread - spread; };
    for (int k = 0; k < count; ++k) {
        const float cx = coordinate(100), cy = coordinate(100), cz = coordinate(100);
        const bool flat = k % 5 == 0;
        auto corner = [&] { return at(cx + coordinate(30), cy + coordinate(30), flat ? 7.0f : cz + coordinate(30)); };
        auto p = k % 3 == 0 ? test::polyOf({corner(), corner(), corner()}) : nullptr;
        if (!p) {
            // A planar quad: the fourth corner completes the parallelogram of the first three.
            const APoint a = corner(), b = corner(), c = corner();
            p = test::polyOf({a, b, c, at(a.x + c.x - b.x, a.y + c.y - b.y, a.z + c.z - b.z)});
        }
        root.polys.add(std::move(p));
    }
}

struct Built {
    std::string log, out, shape;
};

// The build's trace, and the sizes of every node's on-plane and leftover lists in front-first order.
// Untraced, the build writes no log, and what it writes to standard error is kept instead. With a store,
// back subtrees may be built beside the front ones with their trace held in it.
Built buildSoup(bool traced = true, TraceStore* store = nullptr, const SubtreePairs& pairs = {}) {
    BSPNode root;
    fillSoup(root, 150);
    Built b;
    if (traced) {
        test::TraceCapture trace;
        run().traceStore = store;
        root.build(-1, -1, -1, -1, nullptr, pairs);
        run().traceStore = nullptr;
        b.log = trace.log();
        b.out = trace.out();
    } else {
        RunContext& r = run();
        std::FILE* const savedLog = r.logFile;
        r.logFile = nullptr;
        testing::internal::CaptureStderr();
        root.build(-1, -1, -1, -1, nullptr, pairs);
        b.out = testing::internal::GetCapturedStderr();
        r.logFile = savedLog;
    }
    std::vector<const BSPNode*> pending{&root};
    while (!pending.empty()) {
        const BSPNode* node = pending.back();
        pending.pop_back();
        for (const PolyList* list : {node->onfront.get(), node->onback.get(), node->leftover.get()})
            b.shape += std::to_string(list ? list->count() : -1) + ",";
        b.shape += ";";
        if (node->inback) pending.push_back(node->inback.get());
        if (node->infront) pending.push_back(node->infront.get());
    }
    return b;
}

TEST(BuildThreads, EveryLoopSharedOutGivesTheBytesOfOneThread) {
    setThreadCount(1);
    const Built one = buildSoup();
    // Built with ASE2BZM_SERIAL_LOOP_WORK=0 and ASE2BZM_LOOP_TASK_WORK=1, as CI's sanitizer build is, every
    // loop runs on the other threads, one item per task: any dependence on the order in which tasks finish,
    // or on a shared buffer, shows here. Otherwise the loops large enough to share out are.
    setThreadCount(4);
    const Built four = buildSoup();
    setThreadCount(0);
    ASSERT_NE(one.log.find("PolyList with 150 polys\n"), std::string::npos);
    ASSERT_NE(one.log.find("Splitting polygon of 4 points"), std::string::npos);
    ASSERT_NE(one.log.find("(xdOnBack)"), std::string::npos);
    EXPECT_TRUE(four.log == one.log) << "the trace differs";
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.shape, one.shape);
}

// Subtrees are built in pairs on other threads, without a trace and with one held for each back subtree;
// forced down to pairs of one polygon, and the held traces to the spill file past a cap of nothing, the tree,
// the trace and any notice must come out as on one thread.
TEST(BuildThreads, SubtreesBuiltInPairsGiveTheTreeOfOneThread) {
    setThreadCount(1);
    const Built one = buildSoup(false);
    const Built oneTraced = buildSoup(true);
    setThreadCount(4);
    const SubtreePairs everyLevel{1, SubtreePairs{}.tracedNesting}, twoLevels{1, 2};
    const Built four = buildSoup(false, nullptr, everyLevel);
    test::ScratchDir dir;
    // Traced pairs as deep as untraced ones: held traces at every level.
    TraceStore byDefault(dir.path().string(), 0);
    const Built fourDefault = buildSoup(true, &byDefault, everyLevel);
    // Two levels: a back subtree's held trace is spliced into the held trace of the pair it lies in.
    TraceStore inMemory(dir.path().string(), size_t{1} << 30), spilling(dir.path().string(), 0);
    const Built fourHeld = buildSoup(true, &inMemory, twoLevels);
    const Built fourSpilled = buildSoup(true, &spilling, twoLevels);
    setThreadCount(0);
    ASSERT_GT(one.shape.size(), 100u);
    EXPECT_EQ(four.shape, one.shape);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(oneTraced.shape, one.shape);
    // The spill file is used only when back subtrees were held.
    EXPECT_GT(spilling.spilledBytes(), 0u);
    EXPECT_GT(byDefault.spilledBytes(), 0u);
    EXPECT_EQ(inMemory.spilledBytes(), 0u);
    for (const Built* held : {&fourDefault, &fourHeld, &fourSpilled}) {
        EXPECT_TRUE(held->log == oneTraced.log) << "the trace differs";
        EXPECT_EQ(held->out, oneTraced.out);
        EXPECT_EQ(held->shape, one.shape);
    }
    EXPECT_EQ(inMemory.error(), 0);
    EXPECT_EQ(spilling.error(), 0);
    EXPECT_EQ(byDefault.error(), 0);
}

}  // namespace
}  // namespace ase2bzm
