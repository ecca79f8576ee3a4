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

// How a build shares subtrees out over threads. With several threads, a node whose children both have at least
// `minimumPolys` polygons has its back subtree built on another thread while the front one is; below that,
// handing a subtree over costs about as much as building it. With a trace, such pairs nest at most
// `tracedNesting` levels inside one another (0: none), each back subtree's trace held until its front one's is
// out. Tests lower both so that small scenes build in pairs.
struct SubtreePairs {
    int minimumPolys = 64;
    int tracedNesting = 24;
};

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

    // After the sort, until the list is released: each of the node's polygons by its position in
    // `polys`, wherever it went (a child, an on-plane list, or still `polys` for one that was split).
    // The sort moves polygons out of `polys`, which then holds only those split and null elsewhere.
    std::vector<const Poly*> sorted;

    // For a child filled by its parent's sort: the parent's `sorted`, and for each of `polys` the
    // position there of the polygon it is (-1 for a split piece). Scoring uses them to start from
    // the counters the polygons carry from the parent instead of classifying every pair again.
    const std::vector<const Poly*>* originList = nullptr;
    std::vector<int> origins;

    BSPNode();
    ~BSPNode();

    // The polygons the node was filled with, also once its own list has been released.
    int count() const { return polys.count() + releasedCount_; }

    // Fresh planes and relation counters for every polygon. A node filled by its parent's sort starts from the
    // counters its polygons carry when that takes fewer classifications than scoring every pair; true when
    // the counters came that way.
    bool computeScores();
    void chooseSplitter();
    void sortPolys(const Cupboard* cupboard);
    // The whole subtree, front before back; the four counts are the parent's partition.
    void build(int32_t parentInFront, int32_t parentOnFront, int32_t parentOnBack, int32_t parentInBack,
               const Cupboard* cupboard, const SubtreePairs& pairs = {});
    // Drops what is left of the node's own list (the polygons that were split) and its `sorted`
    // view once both children are scored, and the children's links to it: the build keeps only
    // the pending nodes' lists.
    void releasePolys();
    // The node tree of the subtree; `treeBytes`, when given, receives the bytes of its records,
    // what Node::TreeSize would sum, counted as the nodes are made.
    std::unique_ptr<Node> toNodes(ZertexList* vertices, ZertexList* planes, GStringList* strings,
                                  const Cupboard* cupboard, int64_t* treeBytes = nullptr);

private:
    int releasedCount_ = 0;
};

}  // namespace ase2bzm
