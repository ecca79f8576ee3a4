// The recursive BSP build with its stall rule, run on an explicit stack in the same order.
#include <array>
#include <vector>

#include "bsp/BSPNode.h"
#include "bsp/BuildStats.h"
#include "core/RunContext.h"
#include "core/Threads.h"

namespace ase2bzm {

namespace {
// Classifications (the sum of the two children's squared sizes) from which the children are scored
// on two threads at once.
constexpr int64_t kParallelChildWork = int64_t{1} << 16;

int polyCount(const std::unique_ptr<BSPNode>& child) { return child ? child->count() : 0; }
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
    int32_t depth;         // the root's is 1
};

void add(std::atomic<int64_t>& counter, int64_t amount) { counter.fetch_add(amount, std::memory_order_relaxed); }
}  // namespace

void BSPNode::releasePolys() {
    for (BSPNode* child : {infront.get(), inback.get()}) {
        if (child == nullptr || child->originList != &polys) continue;
        child->originList = nullptr;
        // Swapped out, not assigned from `{}`: that keeps the capacity, and on a one-sided chain
        // every node of the path would hold a buffer as long as its list was.
        std::vector<int>().swap(child->origins);
    }
    releasedCount_ += polys.count();
    polys = PolyList();
}

// Each node is built front subtree first, then back subtree; a one-sided tree is as deep as it
// has polygons, so the recursion is kept on the heap. A child is scored as soon as its parent
// is sorted, while the parent's list is there to score from, and the parent's list goes then:
// only the lists of nodes still waiting on the stack stay, and those hold disjoint polygons.
// Scores do not depend on when they are computed, and the trace comes out in the same order.
void BSPNode::build(int32_t parentInFront, int32_t parentOnFront, int32_t parentOnBack, int32_t parentInBack,
                    const Cupboard* cupboard) {
    std::vector<BuildStep> stack;
    BuildStats& stats = buildStats();
    computeScores();
    stack.push_back(BuildStep{this, {parentInFront, parentOnFront, parentOnBack, parentInBack}, nullptr, 1});
    add(stats.input, count());
    add(stats.pending, count());
    while (!stack.empty()) {
        BuildStep step = stack.back();
        stack.pop_back();
        if (step.announce) logf("%s", step.announce);
        BSPNode& node = *step.node;
        add(stats.nodes, 1);
        if (step.depth > stats.depth.load(std::memory_order_relaxed))
            stats.depth.store(step.depth, std::memory_order_relaxed);
        add(stats.pending, -node.count());
        node.polys.dump();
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
            add(stats.stalls, 1);
            add(stats.placed, node.leftover->count());
        } else {
            add(stats.placed, int64_t{counts[1]} + counts[2]);
            const bool front = node.infront && node.infront->count() >= 1;
            const bool back = node.inback && node.inback->count() >= 1;
            // The two children share nothing but the parent's list, which both only read. Scoring is
            // quadratic in a node's polygons; below kParallelChildWork for the pair a second thread
            // costs more to wake than the smaller child takes.
            const int64_t frontCount = front ? node.infront->count() : 0, backCount = back ? node.inback->count() : 0;
            if (front && back && frontCount * frontCount + backCount * backCount >= kParallelChildWork) {
                parallelInvoke([&] { node.infront->computeScores(); }, [&] { node.inback->computeScores(); });
            } else {
                if (front) node.infront->computeScores();
                if (back) node.inback->computeScores();
            }
            // Pushed back first so that it runs after the whole front subtree.
            if (back) {
                stack.push_back(BuildStep{node.inback.get(), counts, "BSP'ing inback.\n", step.depth + 1});
                add(stats.pending, node.inback->count());
            }
            if (front) {
                stack.push_back(BuildStep{node.infront.get(), counts, "BSP'ing infront.\n", step.depth + 1});
                add(stats.pending, node.infront->count());
            }
        }
        node.releasePolys();
        node.built = 1;
    }
}

}  // namespace ase2bzm
