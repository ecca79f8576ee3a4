// The recursive BSP build with its stall rule, run on an explicit stack in the same order.
#include <array>
#include <vector>

#include "bsp/BSPNode.h"
#include "driver/RunContext.h"

namespace ase2bzm {

namespace {
int polyCount(const std::unique_ptr<BSPNode>& child) { return child ? child->polys.count() : 0; }
int polyCount(const std::unique_ptr<PolyList>& list) { return list ? list->count() : 0; }

void addCopies(PolyList& to, const PolyList* from, const Cupboard* cupboard) {
    if (from == nullptr) return;
    for (const auto& p : from->polys)
        if (p) to.add(p->copy(), cupboard);
}

struct BuildStep {
    BSPNode* node;
    std::array<int32_t, 4> parentCounts;
    const char* announce;  // written to the log when the step starts, or null
};
}  // namespace

// Each node is built front subtree first, then back subtree; a one-sided tree is as deep as it
// has polygons, so the recursion is kept on the heap.
void BSPNode::build(int32_t parentInFront, int32_t parentOnFront, int32_t parentOnBack, int32_t parentInBack,
                    const Cupboard* cupboard) {
    std::vector<BuildStep> stack;
    stack.push_back(BuildStep{this, {parentInFront, parentOnFront, parentOnBack, parentInBack}, nullptr});
    while (!stack.empty()) {
        BuildStep step = stack.back();
        stack.pop_back();
        if (step.announce) logf("%s", step.announce);
        BSPNode& node = *step.node;
        node.scorePolys();
        node.chooseSplitter();
        node.sortPolys(cupboard);
        const std::array<int32_t, 4> counts = {polyCount(node.infront), polyCount(node.onfront),
                                               polyCount(node.onback), polyCount(node.inback)};
        if (counts == step.parentCounts) {
            logf("Recursion occured, number of polys= %d(infront), %d(onfront), %d(onback), %d(inback)\n", counts[0],
                 counts[1], counts[2], counts[3]);
            node.leftover = std::make_unique<PolyList>();
            addCopies(*node.leftover, node.infront ? &node.infront->polys : nullptr, cupboard);
            addCopies(*node.leftover, node.inback ? &node.inback->polys : nullptr, cupboard);
            addCopies(*node.leftover, node.onfront.get(), cupboard);
            addCopies(*node.leftover, node.onback.get(), cupboard);
        } else {
            // Pushed back first so that it runs after the whole front subtree.
            if (node.inback && node.inback->polys.count() >= 1)
                stack.push_back(BuildStep{node.inback.get(), counts, "BSP'ing inback.\n"});
            if (node.infront && node.infront->polys.count() >= 1)
                stack.push_back(BuildStep{node.infront.get(), counts, "BSP'ing infront.\n"});
        }
        node.built = 1;
    }
}

}  // namespace ase2bzm
