// Plane node paths of the main tree, gathered with an explicit stack.
#include "dump/BspPaths.h"

#include <algorithm>

#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"

namespace ase2bzm::dump {

// Walks the main tree once, handing each node the nearest plane node and slot above it, and
// records plane nodes in nodes_ and polygon nodes by address in places_. The queries only look
// these up, so a polygon must point at a node of the same file to be found.
BspPaths::BspPaths(const BzmFile& file) {
    if (!file.root) return;
    struct Item {
        Node* node;
        BspPlace above;
    };
    std::vector<Item> stack{{file.root.get(), BspPlace{}}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        Node& node = *item.node;
        const int32_t type = node.type;
        int32_t self = -1;
        if (auto* plane = dynamic_cast<PlaneNode*>(&node)) {
            BspNode entry;
            entry.parent = item.above.node;
            entry.plane = plane->plane;
            entry.type = type;
            entry.slot = item.above.slot;
            // The parent is already in nodes_, because a node is pushed on the stack only after
            // its own parent has been handled.
            entry.depth = entry.parent < 0 ? 1 : nodes_[static_cast<size_t>(entry.parent)].depth + 1;
            maxDepth_ = std::max(maxDepth_, entry.depth);
            self = static_cast<int32_t>(nodes_.size());
            nodes_.push_back(entry);
        } else if (type == 0x81F || type == 0x820 || type == 0x821) {
            places_.emplace(&node, item.above);
        }
        // Children pushed last first, so that they come off the stack in slot order.
        for (int i = node.ChildCount() - 1; i >= 0; --i) {
            Node* child = node.ChildSlot(i)->get();
            if (!child) continue;
            // A node that is not a plane node passes on the place it got, so a polygon below it
            // still names the plane node further up.
            stack.push_back(Item{child, self >= 0 ? BspPlace{self, i} : item.above});
        }
    }
}

// A polygon whose node was not recorded gets the same answer as one with no plane node above it:
// node -1, slot 0.
BspPlace BspPaths::PlaceOf(const LevelPolygon& polygon) const {
    const auto found = places_.find(polygon.node);
    return found == places_.end() ? BspPlace{} : found->second;
}

int BspPaths::DepthOf(const LevelPolygon& polygon) const {
    const BspPlace place = PlaceOf(polygon);
    return place.node < 0 ? 0 : nodes_[static_cast<size_t>(place.node)].depth;
}

std::vector<int> BspPaths::LeafNumbers(const Level& level) const {
    std::unordered_map<int64_t, int> numbers;
    std::vector<int> out;
    out.reserve(level.polygons.size());
    for (const LevelPolygon& polygon : level.polygons) {
        const BspPlace place = PlaceOf(polygon);
        // Slots run from 0 to 3, so four keys per node keep the groups apart: node 2 slot 3 gives
        // 11, node 3 slot 0 gives 12, and no plane node gives -4.
        const int64_t key = static_cast<int64_t>(place.node) * 4 + place.slot;
        // The size is taken before the insertion, so a new key gets the next number and a known
        // one keeps its own: keys 11, 12, 11 give 0, 1, 0.
        out.push_back(numbers.try_emplace(key, static_cast<int>(numbers.size())).first->second);
    }
    return out;
}

}  // namespace ase2bzm::dump
