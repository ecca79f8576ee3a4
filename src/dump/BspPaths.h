// The plane nodes of the main tree with their parents and depths, and where each polygon hangs below them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "dump/BzmFile.h"
#include "dump/Level.h"

namespace ase2bzm::dump {

// One plane node (Node6, Node8, Node9 or NodeB) of the main tree.
struct BspNode {
    int32_t parent = -1;  // the nearest plane node above it, -1 for none
    int32_t plane = -1;   // plane pool position, as stored
    int32_t type = 0;
    int slot = 0;   // the slot of `parent` it lies under (0 for a..3 for d)
    int depth = 1;  // 1 for a plane node with none above it
};

// The innermost plane node above a polygon and the slot of it the polygon lies under; node -1 when no
// plane node is above it.
struct BspPlace {
    int32_t node = -1;
    int slot = 0;
};

class BspPaths {
public:
    // Walks the main tree of a file that loaded without a fatal problem, without recursion; nodes come in
    // pre-order, so a parent always precedes its children.
    explicit BspPaths(const BzmFile& file);

    const std::vector<BspNode>& Nodes() const { return nodes_; }
    BspPlace PlaceOf(const LevelPolygon& polygon) const;
    // The depth of the innermost plane node above the polygon, 0 without one.
    int DepthOf(const LevelPolygon& polygon) const;
    int MaxDepth() const { return maxDepth_; }
    // For each polygon of the level, the number of its group of the tree (one slot of one plane node),
    // numbered in the order the level's polygons first meet them.
    std::vector<int> LeafNumbers(const Level& level) const;

private:
    std::vector<BspNode> nodes_;
    std::unordered_map<const Node*, BspPlace> places_;
    int maxDepth_ = 0;
};

}  // namespace ase2bzm::dump
