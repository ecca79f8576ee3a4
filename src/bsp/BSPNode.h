// A node of the BSP compiler: its polygons, its splitter, its children and on-plane lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/Plane.h"
#include "geometry/PolyList.h"

namespace ase2bzm {

class Cupboard;
class Node;
class ZertexList;
class GStringList;

class BSPNode {
public:
    PolyList polys;
    Plane plane;
    uint8_t built = 0;
    std::unique_ptr<BSPNode> infront;
    std::unique_ptr<PolyList> onfront;
    std::unique_ptr<PolyList> onback;
    std::unique_ptr<BSPNode> inback;
    std::unique_ptr<PolyList> leftover;

    // For a child filled by its parent's sort: the parent's list, and for each of `polys` the
    // position of the polygon it copies there (-1 for a split piece). Scoring uses them to start
    // from the counters the copies carry instead of classifying every pair again.
    const PolyList* originList = nullptr;
    std::vector<int> origins;

    BSPNode();
    ~BSPNode();

    // The polygons the node was filled with, also once its own list has been released.
    int count() const { return polys.count() + releasedCount_; }

    // Fresh planes and relation counters for every polygon, then the node's polygon dump.
    void scorePolys();
    // The same without the dump.
    void computeScores();
    // Counters from the parent's, when the node was filled by its parent's sort and this takes
    // fewer classifications than scoring every pair (or than `costLimit`); false otherwise.
    bool scoreFromParent();
    bool scoreFromParent(long long costLimit);
    void chooseSplitter();
    void sortPolys(const Cupboard* cupboard);
    // The whole subtree, front before back; the four counts are the parent's partition.
    void build(int32_t parentInFront, int32_t parentOnFront, int32_t parentOnBack, int32_t parentInBack,
               const Cupboard* cupboard);
    // Drops the node's own list once its children and on-plane lists hold what they need, and
    // the children's links to it: the build keeps only the pending nodes' lists.
    void releasePolys();
    std::unique_ptr<Node> toNodes(ZertexList* vertices, ZertexList* planes, GStringList* strings,
                                  const Cupboard* cupboard);

private:
    int releasedCount_ = 0;
};

// With several threads, a node whose children both have at least this many polygons has
// its back subtree built on another thread while the front one is. Tests lower it so that small scenes
// build in pairs; resetSubtreePairPolys() sets the default again. Set it between builds.
void setSubtreePairPolys(int minimum);
void resetSubtreePairPolys();
// With a trace, pairs are built only for small subtrees and only this many levels inside one another (by
// default as deep as without a trace; 0: none), each back subtree's trace held until its front one's is out.
// The run's streams need a trace store for them. resetTracedSubtreeNesting() sets the default again. Set it
// between builds.
void setTracedSubtreeNesting(int levels);
void resetTracedSubtreeNesting();

}  // namespace ase2bzm
