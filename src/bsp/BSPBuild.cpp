// The recursive BSP build with its stall rule, run on an explicit stack in the same order.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bsp/BSPNode.h"
#include "bsp/BuildStats.h"
#include "core/HeldTrace.h"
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

void raiseTo(std::atomic<int32_t>& counter, int32_t value) {
    int32_t seen = counter.load(std::memory_order_relaxed);
    while (value > seen && !counter.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

// Subtrees handed over inside one another at most: each level waits on the stack of the thread that
// handed it over, and the stack must not grow with the input. Deeper pairs are built one after the other.
constexpr int kSubtreeNesting = 24;

// With a trace, pairs only where neither child has more than this many polygons. Each thread that builds a
// subtree keeps its working set in its own malloc arena, where the memory its nodes free is of no use to the
// others, nor later to the conversion: larger traced pairs took the largest scenes of the benchmark past their
// memory bound, and gave little more speed than these.
constexpr int kTracedPairPolys = 512;

// What every level of one build shares.
struct BuildShared {
    const Cupboard* cupboard;
    SubtreePairs pairs;
};

void buildSubtree(const BuildStep& first, int nesting, const BuildShared& shared);

// With a trace, only where held traces have a store to keep the back subtree's trace in, for small subtrees
// (`larger` is the larger child's polygon count) and possibly not as deep.
bool pairsAllowed(int nesting, int64_t larger, const SubtreePairs& pairs) {
    const RunContext& r = run();
    if (threadCount() <= 1) return false;
    if (!r.verbose || r.logFile == nullptr) return true;
    return r.traceStore != nullptr && larger <= kTracedPairPolys && nesting < pairs.tracedNesting;
}

// The back subtree is built under a stand-in for the run's streams that holds its trace and its notices for
// standard error until the front subtree is done; then they follow the front's, where a build on one thread
// puts them. A held trace inside a held one is spliced into it, so each byte is copied once into memory and
// once into the trace, however deep the pairs nest.
void buildPair(const BuildStep& front, const BuildStep& back, int nesting, const BuildShared& shared) {
    RunContext& outer = run();
    std::string heldNotices;
    RunContext inner = outer;
    inner.errText = &heldNotices;
    std::optional<HeldTrace> heldTrace;
    if (outer.verbose && outer.logFile != nullptr) {
        heldTrace.emplace(*outer.traceStore);
        if (heldTrace->stream() == nullptr) {
            // No stream to hold the trace in: the two are built one after the other, as on one thread.
            buildSubtree(front, nesting + 1, shared);
            buildSubtree(back, nesting + 1, shared);
            return;
        }
        inner.logFile = heldTrace->stream();
        inner.heldTrace = &*heldTrace;
    }
    // Each side names its streams itself: either may run on a thread that was busy with other work.
    parallelInvokeStealing(
        [&] {
            ScopedRunContext scope(outer);
            buildSubtree(front, nesting + 1, shared);
            if (!heldTrace) return;
            // When the front wrote straight to the trace, the back's held bytes can follow at once, and the rest
            // of the back's trace too, while it is built: a long back subtree is not held whole. Otherwise the
            // front's trace waits in turn, and its open block may go to the spill file meanwhile.
            std::FILE* const head = outer.heldTrace != nullptr ? outer.heldTrace->head() : outer.logFile;
            if (head != nullptr)
                heldTrace->handOver(head);
            else
                outer.heldTrace->park();
        },
        [&] {
            ScopedRunContext scope(inner);
            buildSubtree(back, nesting + 1, shared);
            if (heldTrace) heldTrace->park();
        });
    // A failed read-back is kept by the store; the run reports it when the trace is closed.
    if (heldTrace) {
        if (outer.heldTrace != nullptr)
            heldTrace->spliceInto(*outer.heldTrace);
        else
            heldTrace->writeTo(outer.logFile);
    }
    if (!heldNotices.empty()) errorText(heldNotices.c_str());
}
}  // namespace

void BSPNode::releasePolys() {
    for (BSPNode* child : {infront.get(), inback.get()}) {
        if (child == nullptr || child->originList != &sorted) continue;
        child->originList = nullptr;
        // Swapped out, not assigned from `{}`: that keeps the capacity, and on a one-sided chain
        // every node of the path would hold a buffer as long as its list was.
        std::vector<int>().swap(child->origins);
    }
    releasedCount_ += polys.count();
    polys = PolyList();
    std::vector<const Poly*>().swap(sorted);
}

// Each node is built front subtree first, then back subtree; a one-sided tree is as deep as it
// has polygons, so the recursion is kept on the heap. A child is scored as soon as its parent
// is sorted, while the parent's list is there to score from, and the parent's list goes then:
// only the lists of nodes still waiting on the stack stay, and those hold disjoint polygons.
// Scores do not depend on when they are computed, and the trace comes out in the same order.
void BSPNode::build(int32_t parentInFront, int32_t parentOnFront, int32_t parentOnBack, int32_t parentInBack,
                    const Cupboard* cupboard, const SubtreePairs& pairs) {
    BuildStats& stats = buildStats();
    computeScores();
    add(stats.input, count());
    add(stats.pending, count());
    buildSubtree(BuildStep{this, {parentInFront, parentOnFront, parentOnBack, parentInBack}, nullptr, 1}, 0,
                 BuildShared{cupboard, pairs});
    stats.done.store(true, std::memory_order_relaxed);
    // Blocks kept for held traces are not needed past the build; the conversion's memory comes after it. Nor is
    // the spill file: it goes while the conversion runs.
    if (run().traceStore != nullptr) {
        run().traceStore->releaseSpareBlocks();
        run().traceStore->closeSpillFileAside();
    }
}

namespace {
// With more than one thread, a node whose two children are both large builds them as a pair (see
// buildPair) and the walk then goes on with the stack; otherwise the children wait on the stack.
void buildSubtree(const BuildStep& first, int nesting, const BuildShared& shared) {
    const Cupboard* const cupboard = shared.cupboard;
    std::vector<BuildStep> stack{first};
    BuildStats& stats = buildStats();
    while (!stack.empty()) {
        BuildStep step = stack.back();
        stack.pop_back();
        if (step.announce) logText(step.announce);
        BSPNode& node = *step.node;
        bool pair = false;
        BuildStep pairFront{}, pairBack{};
        add(stats.nodes, 1);
        raiseTo(stats.depth, step.depth);
        const int64_t own = node.count();
        node.polys.dump();
        node.chooseSplitter();
        node.sortPolys(cupboard);
        const std::array<int32_t, 4> counts = {polyCount(node.infront), polyCount(node.onfront), polyCount(node.onback),
                                               polyCount(node.inback)};
        if (counts == step.parentCounts) {
            logf("Recursion occured, number of polys= %d(infront), %d(onfront), %d(onback), %d(inback)\n", counts[0],
                 counts[1], counts[2], counts[3]);
            node.leftover = std::make_unique<PolyList>();
            addCopies(*node.leftover, node.infront ? &node.infront->polys : nullptr, cupboard);
            addCopies(*node.leftover, node.inback ? &node.inback->polys : nullptr, cupboard);
            addCopies(*node.leftover, node.onfront.get(), cupboard);
            addCopies(*node.leftover, node.onback.get(), cupboard);
            add(stats.stalls, 1);
            add(stats.pending, -own);
            add(stats.placed, node.leftover->count());
        } else {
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
            const BuildStep frontStep{node.infront.get(), counts, "BSP'ing infront.\n", step.depth + 1};
            const BuildStep backStep{node.inback.get(), counts, "BSP'ing inback.\n", step.depth + 1};
            // Pending first: a reader between the two sees a share a little low, never one that runs ahead.
            add(stats.pending, frontCount + backCount - own);
            add(stats.placed, int64_t{counts[1]} + counts[2]);
            const int pairPolys = std::max(1, shared.pairs.minimumPolys);
            pair = front && back && frontCount >= pairPolys && backCount >= pairPolys && nesting < kSubtreeNesting &&
                   pairsAllowed(nesting, std::max(frontCount, backCount), shared.pairs);
            if (pair) {
                pairFront = frontStep;
                pairBack = backStep;
            } else {
                // Pushed back first so that it runs after the whole front subtree.
                if (back) stack.push_back(backStep);
                if (front) stack.push_back(frontStep);
            }
        }
        node.releasePolys();
        node.built = 1;
        // Both subtrees come next, front first, before anything that waits on the stack.
        if (pair) buildPair(pairFront, pairBack, nesting, shared);
    }
}
}  // namespace

}  // namespace ase2bzm
