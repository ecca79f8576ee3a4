// A real mesh from the shared corpus compiled and converted whole, checked against the tree's invariants.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ase/AseInput.h"
#include "ase/AseParser.h"
#include "bsp/BSPNode.h"
#include "geometry/PolyList.h"
#include "nodes/Node.h"
#include "output/GStringList.h"
#include "output/ZertexList.h"
#include "scene/Cupboard.h"
#include "support/Files.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

// A side that received no polygons may have no list at all, so null counts as zero.
int onListCount(const std::unique_ptr<PolyList>& list) { return list ? list->count() : 0; }

TEST(CorpusBuild, NonAxisAlignedMeshKeepsEveryPolygonOnItsOwnSideOnce) {
    const std::filesystem::path file = test::corpusDir() / "ac3d-rifle.ase";
    // A missing corpus file skips the test and does not fail it.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << file;
    AseInput input(test::readFile(file));

    test::TraceCapture trace;
    ParsedScene parsed = parseAse(input, kDefaultDisplayClass);
    const int polygons = parsed.polyList->count();
    // Guards against a parse that yields little or nothing, which would let the checks below pass
    // without testing much.
    ASSERT_GT(polygons, 300);
    auto root = std::make_unique<BSPNode>();
    root->polys.reset();
    // The tree gets copies, so the parsed scene keeps its own polygons. Null slots are passed
    // over.
    for (const auto& p : parsed.polyList->polys)
        if (p) root->polys.add(p->copy(), parsed.cupboard.get());
    root->build(-1, -1, -1, -1, parsed.cupboard.get());

    // The clamped dot product keeps every in-plane polygon off the "either" path on real meshes.
    EXPECT_EQ(trace.log().find("(xdOnEither)"), std::string::npos);

    int resting = 0;
    // An explicit stack keeps the walk independent of the tree's depth. The visiting order does
    // not matter, since the results are only summed.
    std::vector<const BSPNode*> pending = {root.get()};
    while (!pending.empty()) {
        const BSPNode* node = pending.back();
        pending.pop_back();
        ASSERT_EQ(node->built, 1);
        if (node->leftover) {
            resting += node->leftover->count();
            // A stalled node's polygons rest in its leftover list, so its other parts are not
            // looked at.
            continue;
        }
        if (node->onfront) {
            for (const auto& p : node->onfront->polys) EXPECT_EQ(p->classifyAgainst(node->plane), xdOnFront);
        }
        if (node->onback) {
            for (const auto& p : node->onback->polys) EXPECT_EQ(p->classifyAgainst(node->plane), xdOnBack);
        }
        resting += onListCount(node->onfront) + onListCount(node->onback);
        for (const BSPNode* child : {node->infront.get(), node->inback.get()})
            if (child) pending.push_back(child);
    }
    // Splits only add pieces; no polygon is lost on the way down.
    EXPECT_GE(resting, polygons);

    parsed.cupboard->reduceTextureNames();
    ZertexList vertices, planes;
    GStringList strings;
    int64_t treeBytes = -1;
    // This must follow the walk above, because conversion releases the children and lists the walk
    // reads.
    auto tree = root->toNodes(&vertices, &planes, &strings, parsed.cupboard.get(), &treeBytes);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(treeBytes, tree->TreeSize());
    EXPECT_GT(planes.Count(), 0);
}

}  // namespace
}  // namespace ase2bzm
