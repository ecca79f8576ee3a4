// Scoring a BSP node's polygons against each other, choosing its splitter and sorting its polygons.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "bsp/BSPNode.h"
#include "bsp/BuildStats.h"
#include "core/OrderedRuns.h"
#include "core/RunContext.h"
#include "core/Threads.h"
#include "core/TraceFormat.h"
#include "geometry/CornerBlock.h"

namespace ase2bzm {

BSPNode::BSPNode() = default;

// Children are released one level at a time so that a deep, one-sided tree cannot exhaust the stack.
BSPNode::~BSPNode() {
    std::vector<std::unique_ptr<BSPNode>> pending;
    if (infront) pending.push_back(std::move(infront));
    if (inback) pending.push_back(std::move(inback));
    while (!pending.empty()) {
        std::unique_ptr<BSPNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->infront) pending.push_back(std::move(node->infront));
        if (node->inback) pending.push_back(std::move(node->inback));
    }
}

namespace {
// Temporary vectors of the per-node steps, kept by each thread from one node to the next: a build
// scores and sorts thousands of small nodes, and each made and freed its vectors every time. A
// lease takes a spare (or a new one) and gives it back emptied, so a call that runs inside another
// on the same thread simply takes another. Large ones are freed, not kept.
template <class T>
class Scratch {
public:
    Scratch() {
        std::vector<std::unique_ptr<T>>& pool = spares();
        if (pool.empty()) {
            item_ = std::make_unique<T>();
        } else {
            item_ = std::move(pool.back());
            pool.pop_back();
        }
    }
    ~Scratch() {
        item_->clear();
        if (item_->capacity() > kKeptCapacity) return;
        try {
            spares().push_back(std::move(item_));
        } catch (...) {  // not kept, then: freed with the lease
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    T& operator*() const { return *item_; }
    T* operator->() const { return item_.get(); }

private:
    static constexpr size_t kKeptCapacity = size_t{1} << 10;
    static std::vector<std::unique_ptr<T>>& spares() {
        thread_local std::vector<std::unique_ptr<T>> pool;
        return pool;
    }
    std::unique_ptr<T> item_;
};

// How a child filled by its parent's sort differs from the parent's list: the parent's polygons it
// does not hold, and its own split pieces.
struct ParentDelta {
    Scratch<std::vector<int>> removed;  // positions in the parent's list
    Scratch<std::vector<int>> pieces;   // positions in the child's list
    long long cost = 0;                 // classifications that scoring from the delta takes
};

// False when the child's list is not its parent's copies and pieces as the sort left them.
bool findParentDelta(const PolyList& polys, const std::vector<const Poly*>* originList, const std::vector<int>& origins,
                     ParentDelta& delta) {
    const int n = polys.count();
    if (originList == nullptr || origins.size() != static_cast<size_t>(n)) return false;
    const int parentCount = static_cast<int>(originList->size());
    Scratch<std::vector<char>> kept;
    kept->assign(static_cast<size_t>(parentCount), 0);
    long long copies = 0;
    for (int i = 0; i < n; ++i) {
        const int o = origins[i];
        if (polys.at(i) == nullptr) return false;
        if (o < 0) {
            delta.pieces->push_back(i);
            continue;
        }
        const Poly* const theirs = o < parentCount ? (*originList)[static_cast<size_t>(o)] : nullptr;
        if (theirs == nullptr || (*kept)[o]) return false;
        const Plane& mine = polys.at(i)->plane;
        if (std::memcmp(&mine, &theirs->plane, sizeof(Plane)) != 0) return false;
        (*kept)[o] = 1;
        ++copies;
    }
    for (int o = 0; o < parentCount; ++o)
        if (!(*kept)[o]) delta.removed->push_back(o);
    delta.cost = copies * static_cast<long long>(delta.removed->size() + delta.pieces->size()) +
                 static_cast<long long>(delta.pieces->size()) * n;
    return true;
}

// A polygon the parent's sort placed here has the corners and plane it had in the parent, so its
// relation to any other such polygon is what it was there: its counters in this node are the
// parent's, less the polygons that went elsewhere, plus the split pieces. The polygons that went
// elsewhere are only read (corners and planes), also while the other child, which may hold them,
// has its own polygons' counters written on another thread.
void scoreFromDelta(PolyList& polys, const std::vector<const Poly*>& originList, const std::vector<int>& origins,
                    ParentDelta& delta) {
    const int n = polys.count();
    Scratch<std::vector<const Poly*>> gone, added;
    for (int o : *delta.removed) gone->push_back(originList[static_cast<size_t>(o)]);
    for (int j : *delta.pieces) added->push_back(polys.at(j));
    const CornerBlock goneBlock(*gone), addedBlock(*added);
    std::optional<CornerBlock> allBlock;
    if (!delta.pieces->empty()) allBlock.emplace(polys);
    // Each polygon's counters are its own integer sums: any split over threads gives the same.
    const size_t perPolygon = delta.removed->size() + delta.pieces->size() + 1;
    const auto body = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            Poly& p = *polys.at(static_cast<int>(i));
            SideTally change{};
            if (origins[i] >= 0) {
                const SideTally less = goneBlock.tally(p.plane), more = addedBlock.tally(p.plane);
                for (size_t side = 0; side < change.size(); ++side) change[side] = more[side] - less[side];
            } else {
                // A piece is new here: everything but itself.
                change = allBlock->tally(p.plane);
                --change[p.classifyAgainst(p.plane)];
                p.inFront = p.inBack = p.onFront = p.onBack = p.crossing = 0;
            }
            p.inFront += change[xdInFront];
            p.inBack += change[xdInBack];
            p.onFront += change[xdOnFront];
            p.onBack += change[xdOnBack];
            p.crossing += change[xdCrossing];
        }
    };
    parallelForWork(static_cast<size_t>(n), perPolygon, body);
}
}  // namespace

namespace {
// The polygons of a list grouped by the bits of their planes, groups in the order of their first
// polygons, each group's polygons in list order. The order of the groups is of no consequence to the
// counters, as each group sets those of its own polygons only.
struct PlaneGroups {
    Scratch<std::vector<int>> members;  // polygon positions, group by group
    Scratch<std::vector<int>> first;    // group g is members[first[g] .. first[g + 1])
    int count() const { return static_cast<int>(first->size()) - 1; }
};

// A table of the distinct planes, found by hashing their bits: a node's planes are grouped in one
// pass, where sorting them took n log n comparisons on the building thread.
void groupByPlane(const PolyList& polys, PlaneGroups& groups) {
    struct Bits {
        uint64_t high, low;
        bool operator==(const Bits&) const = default;
    };
    static_assert(sizeof(Plane) == sizeof(Bits));
    const int n = polys.count();
    size_t slots = 16;
    while (slots < 2 * static_cast<size_t>(n)) slots *= 2;
    Scratch<std::vector<int>> table, groupOf, sizes;
    Scratch<std::vector<Bits>> planes;
    table->assign(slots, -1);
    groupOf->assign(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const Poly* p = polys.at(i);
        if (p == nullptr) continue;
        Bits bits;
        std::memcpy(&bits, &p->plane, sizeof bits);
        const uint64_t mixed = (bits.high ^ (bits.low * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
        size_t slot = static_cast<size_t>(mixed >> 32) & (slots - 1);
        int g;
        for (;; slot = (slot + 1) & (slots - 1)) {
            g = (*table)[slot];
            if (g < 0) {
                g = static_cast<int>(planes->size());
                (*table)[slot] = g;
                planes->push_back(bits);
                sizes->push_back(0);
                break;
            }
            if ((*planes)[static_cast<size_t>(g)] == bits) break;
        }
        (*groupOf)[static_cast<size_t>(i)] = g;
        ++(*sizes)[static_cast<size_t>(g)];
    }
    const size_t count = planes->size();
    groups.first->resize(count + 1);
    int at = 0;
    for (size_t g = 0; g < count; ++g) {
        (*groups.first)[g] = at;
        at += (*sizes)[g];
        (*sizes)[g] = (*groups.first)[g];  // from here: where the group's next member goes
    }
    (*groups.first)[count] = at;
    groups.members->resize(static_cast<size_t>(at));
    for (int i = 0; i < n; ++i)
        if (const int g = (*groupOf)[static_cast<size_t>(i)]; g >= 0)
            (*groups.members)[static_cast<size_t>((*sizes)[static_cast<size_t>(g)]++)] = i;
}

// Two polygons with bit-identical planes classify every other polygon alike, so each distinct
// plane tallies the whole list once; a polygon's counters are that tally less its own
// classification against its plane, computed rather than assumed.
void scoreByPlane(PolyList& polys, const PlaneGroups& groups) {
    const CornerBlock block(polys);
    // Groups touch disjoint polygons and the block is only read: any split over threads gives the same.
    const size_t perGroup = static_cast<size_t>(polys.count()) + 1;
    const auto body = [&](size_t from, size_t to) {
        for (size_t g = from; g < to; ++g) {
            const Plane splitter = polys.at((*groups.members)[(*groups.first)[g]])->plane;
            const SideTally tally = block.tally(splitter);
            for (int m = (*groups.first)[g]; m < (*groups.first)[g + 1]; ++m) {
                Poly& p = *polys.at((*groups.members)[m]);
                SideTally own{};
                ++own[p.classifyAgainst(splitter)];
                p.inFront = tally[xdInFront] - own[xdInFront];
                p.inBack = tally[xdInBack] - own[xdInBack];
                p.onFront = tally[xdOnFront] - own[xdOnFront];
                p.onBack = tally[xdOnBack] - own[xdOnBack];
                p.crossing = tally[xdCrossing] - own[xdCrossing];
            }
        }
    };
    parallelForWork(static_cast<size_t>(groups.count()), perGroup, body);
}
}  // namespace

namespace {
// A polygon's plane costs about as much as this many classifications.
constexpr size_t kPlaneWork = 8;
}  // namespace

bool BSPNode::computeScores() {
    const int n = polys.count();
    // A polygon placed here by the parent's sort holds the plane the parent computed from the same
    // corners, and the parent's own polygons all had theirs computed when it was scored: only split
    // pieces and polygons from elsewhere need it.
    const bool copiesKnown = originList != nullptr && origins.size() == static_cast<size_t>(n);
    const auto body = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (Poly* p = polys.at(static_cast<int>(i)); p && !(copiesKnown && origins[i] >= 0)) p->computePlane();
    };
    parallelForWork(static_cast<size_t>(n), kPlaneWork, body);
    // Chosen by the number of polygon classifications each way needs. Scoring from the parent
    // needs every polygon present, and then there is at least one plane group: scoring by plane
    // costs at least 2n, so below that the parent's counters win without sorting the planes.
    ParentDelta delta;
    const bool fromParent = n > 0 && findParentDelta(polys, originList, origins, delta);
    if (fromParent && delta.cost < 2LL * n) {
        scoreFromDelta(polys, *originList, origins, delta);
        return true;
    }
    PlaneGroups groups;
    groupByPlane(polys, groups);
    const long long byPlane = static_cast<long long>(groups.count()) * n + n;
    if (fromParent && delta.cost < byPlane) {
        scoreFromDelta(polys, *originList, origins, delta);
        return true;
    }
    scoreByPlane(polys, groups);
    return false;
}

void BSPNode::chooseSplitter() {
    struct Pass {
        bool needClipper;
        bool needNoCrossing;
        long long start;
    };
    // A candidate must score below its pass's start. Both lie far above what a real node scores, yet they are part
    // of the choice: the first pass (clipper polygons that cut nothing) finds none once all of them are off balance
    // by ten million or more, the other passes only at a hundred million.
    constexpr long long kFirstPassStart = 10000000LL;
    constexpr long long kLaterPassStart = 100000000LL;
    static const Pass passes[4] = {{true, true, kFirstPassStart},
                                   {true, false, kLaterPassStart},
                                   {false, true, kLaterPassStart},
                                   {false, false, kLaterPassStart}};
    const int n = polys.count();
    for (const Pass& pass : passes) {
        long long best = pass.start;
        int chosen = -1;
        for (int i = 0; i < n; ++i) {
            const Poly* p = polys.at(i);
            if (p == nullptr) continue;
            if (pass.needClipper && p->clipper != 1) continue;
            if (pass.needNoCrossing && p->crossing != 0) continue;
            long long score = std::llabs(static_cast<long long>(p->inFront) - p->inBack);
            if (score < best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen >= 0) {
            plane = polys.at(chosen)->plane;
            if (run().verbose && run().logFile != nullptr) {
                TraceLine line;
                line.appendText("Plane of best splitter [").appendInt(chosen).appendText("]: (");
                line.appendFixed(plane.a, 0, 6).appendText(", ").appendFixed(plane.b, 0, 6).appendText(", ");
                line.appendFixed(plane.c, 0, 6).appendText(") x ").appendFixed(plane.d, 0, 6).appendText("\n");
                line.write(run().logFile);
            }
            return;
        }
    }
    // There is no desktop to show a notice on: the user gets it on standard error.
    errorText("ARSE!\n");
}

namespace {
// One polygon classified on its own costs about as much as this many classifications of the scoring,
// which runs a block of polygons at once; tracing its side costs about as much as the second figure
// (a split, far more, is rare enough to leave out of the estimate).
constexpr size_t kSidePolygonWork = 4;
constexpr size_t kSortPolygonWork = 32;

const char* sortSideName(Side s) {
    switch (s) {
        case xdInFront: return "xdInFront";
        case xdInBack: return "xdInBack";
        case xdOnFront: return "xdOnFront";
        case xdOnBack: return "xdOnBack";
        case xdOnEither: return "xdOnEither";
        default: return "xdCrossing";
    }
}

PolyList& ensure(std::unique_ptr<PolyList>& list) {
    if (!list) list = std::make_unique<PolyList>();
    return *list;
}

PolyList& ensure(std::unique_ptr<BSPNode>& child) {
    if (!child) child = std::make_unique<BSPNode>();
    return child->polys;
}

// A lone polygon is its node's own splitter, so it ends the branch here: even when it is found in front of or
// behind that plane (a degenerate polygon keeps the default plane, off its corners), it goes to the on-plane
// list of its side, since a child holding it would choose the same plane again and get no further. False when
// the node holds more, or its polygon lies in the plane or across it: then it is sorted as any other.
bool sortLonePolygon(BSPNode& node, const Cupboard* cupboard) {
    if (node.polys.count() != 1 || node.polys.at(0) == nullptr) return false;
    const Side side = node.polys.at(0)->classifyAgainst(node.plane);
    if (side != xdInFront && side != xdInBack) return false;
    ensure(side == xdInFront ? node.onfront : node.onback).add(std::move(node.polys.polys[0]), cupboard);
    return true;
}

// The sort of one node's polygons against its splitter. A polygon's side, pieces and trace depend on that
// polygon alone, so they are made side by side: the sides first, then runs of polygons each traced into its own
// buffer. The buffers are written and the polygons placed in list order, a batch at a time so that a large
// node's trace is never held whole. Every allocation that outlives the sort (pieces, the copy of a polygon on
// either side) is made by the sorting thread: blocks from the other threads' heaps would be scattered over as
// many arenas. A polygon that goes to one list is moved there, not copied: it is the same polygon, counters and
// formatted lines included, and `sorted` still finds it by its position.
class NodeSort {
public:
    NodeSort(BSPNode& node, const Cupboard* cupboard)
        : node_(node),
          cupboard_(cupboard),
          log_(run().verbose ? run().logFile : nullptr),
          total_(static_cast<size_t>(node.polys.count())) {}

    void sort() {
        classify();
        // Only sorts that split need a slot per polygon for the pieces.
        pieces_->resize(anyCrossing_ ? std::min(total_, OrderedRuns::kBatch) : 0);
        node_.sorted.assign(total_, nullptr);
        for (size_t batch = 0; batch < total_; batch += OrderedRuns::kBatch) {
            const size_t inBatch = std::min(total_ - batch, OrderedRuns::kBatch);
            const bool splits = makePieces(batch, inBatch);
            if (log_ != nullptr || splits) traceAndSplit(batch, inBatch);
            place(batch, inBatch);
        }
        if (log_ != nullptr) traceLists();
        dropOnPlaneText();
    }

private:
    struct Pieces {
        std::unique_ptr<Poly> front, back;
    };

    // Every polygon's side, and from the sides what each list will receive: a list is sized once, when its
    // first polygon comes, instead of growing (and moving its pointers) a doubling at a time.
    void classify() {
        std::vector<Side>& sides = *sides_;
        sides.assign(total_, xdInFront);
        const PolyList& polys = node_.polys;
        const Plane& plane = node_.plane;
        parallelForWork(total_, kSidePolygonWork, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                if (const Poly* p = polys.at(static_cast<int>(i))) sides[i] = p->classifyAgainst(plane);
        });
        SideTally bySide{};
        for (size_t i = 0; i < total_; ++i)
            if (polys.at(static_cast<int>(i)) != nullptr) ++bySide[sides[i]];
        toFront_ = bySide[xdInFront] + bySide[xdCrossing];
        toBack_ = bySide[xdInBack] + bySide[xdCrossing];
        toOnFront_ = bySide[xdOnFront] + bySide[xdOnEither];
        toOnBack_ = bySide[xdOnBack] + bySide[xdOnEither];
        anyCrossing_ = bySide[xdCrossing] > 0;
    }

    // Empty pieces for the batch's crossing polygons, with room for every corner and a crossing point on each
    // edge: the pieces never grow off this thread. False when the batch has none.
    bool makePieces(size_t batch, size_t inBatch) {
        bool any = false;
        for (size_t j = 0; j < inBatch; ++j) {
            const Poly* p = node_.polys.at(static_cast<int>(batch + j));
            if (p == nullptr || (*sides_)[batch + j] != xdCrossing) continue;
            for (auto* piece : {&(*pieces_)[j].front, &(*pieces_)[j].back}) {
                *piece = std::make_unique<Poly>();
                (*piece)->points.reserve(2 * static_cast<size_t>(p->count()));
            }
            any = true;
        }
        return any;
    }

    // The batch's side lines and splits, side by side, the trace written in list order.
    void traceAndSplit(size_t batch, size_t inBatch) {
        runs_.batch(batch, inBatch, kSortPolygonWork, log_, [&](TraceLine* line, size_t from, size_t to) {
            for (size_t at = from; at < to; ++at) {
                const Poly* p = node_.polys.at(static_cast<int>(at));
                if (p == nullptr) continue;
                const Side side = (*sides_)[at];
                if (line) {
                    line->appendText("Side of poly [").appendInt(static_cast<int>(at), 5).appendText("]: ");
                    line->appendInt(side).appendText(" (").appendText(sortSideName(side)).appendText(")\n");
                }
                if (side == xdCrossing) {
                    Pieces& cut = (*pieces_)[at - batch];
                    p->split(node_.plane, *cut.front, *cut.back, line);
                    buildStats().splits.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    }

    // The batch's polygons and pieces into the children and the on-plane lists, in list order.
    void place(size_t batch, size_t inBatch) {
        for (size_t j = 0; j < inBatch; ++j) {
            const int i = static_cast<int>(batch + j);
            std::unique_ptr<Poly>& p = node_.polys.polys[batch + j];
            if (p == nullptr) continue;
            node_.sorted[batch + j] = p.get();
            switch ((*sides_)[batch + j]) {
                case xdInFront: addToChild(node_.infront, i, std::move(p), toFront_); break;
                case xdInBack: addToChild(node_.inback, i, std::move(p), toBack_); break;
                case xdOnFront: addTo(ensure(node_.onfront), std::move(p), toOnFront_); break;
                case xdOnBack: addTo(ensure(node_.onback), std::move(p), toOnBack_); break;
                case xdOnEither:
                    addTo(ensure(node_.onfront), p->copy(), toOnFront_);
                    addTo(ensure(node_.onback), std::move(p), toOnBack_);
                    break;
                case xdCrossing: {
                    // The original stays in `polys` for the children's scoring.
                    Pieces& cut = (*pieces_)[j];
                    placePiece(node_.infront, cut.front, toFront_);
                    placePiece(node_.inback, cut.back, toBack_);
                    cut = Pieces();
                    break;
                }
            }
        }
    }

    void addTo(PolyList& list, std::unique_ptr<Poly> poly, int expected) {
        if (list.polys.empty()) list.polys.reserve(static_cast<size_t>(expected));
        list.add(std::move(poly), cupboard_);
    }

    void addToChild(std::unique_ptr<BSPNode>& child, int origin, std::unique_ptr<Poly> poly, int expected) {
        PolyList& list = ensure(child);
        child->originList = &node_.sorted;
        if (child->origins.empty()) child->origins.reserve(static_cast<size_t>(expected));
        child->origins.push_back(origin);
        addTo(list, std::move(poly), expected);
    }

    // A piece had room for the worst case; it is kept as long as the polygons it stands for.
    void placePiece(std::unique_ptr<BSPNode>& child, std::unique_ptr<Poly>& piece, int expected) {
        if (piece->count() < 3) return;
        piece->points.shrink_to_fit();
        addToChild(child, -1, std::move(piece), expected);
    }

    // The four lists after the sort, each heading out with the dump that follows it, in one write.
    void traceLists() const {
        TraceLine heading;
        heading.appendText("The polylists/bspnodes after sorting contain:\n--BSPNode::infront---\n");
        const PolyList* const lists[] = {node_.infront ? &node_.infront->polys : nullptr,
                                         node_.inback ? &node_.inback->polys : nullptr, node_.onfront.get(),
                                         node_.onback.get()};
        const char* const next[] = {"--BSPNode::inback----\n", "--PolyList::onfront--\n", "--PolyList::onback---\n",
                                    ""};
        for (size_t k = 0; k < 4; ++k) {
            if (lists[k] != nullptr) {
                lists[k]->dump(heading.view());
                heading.clear();
            }
            heading.appendText(next[k]);
        }
        heading.write(log_);
    }

    // On-plane polygons are never traced again: their formatted lines can go.
    void dropOnPlaneText() {
        for (PolyList* list : {node_.onfront.get(), node_.onback.get()})
            if (list)
                for (const auto& p : list->polys)
                    if (p) p->dropCornerText();
    }

    BSPNode& node_;
    const Cupboard* cupboard_;
    std::FILE* log_;  // null when the run does not trace
    size_t total_;
    Scratch<std::vector<Side>> sides_;
    // Made per sort, unlike the list dumps' buffers: a run with splits grows large, and a node is sorted once
    // where its lists are dumped several times, so small buffers kept from sort to sort would only hold memory
    // on every building thread.
    OrderedRuns runs_;
    Scratch<std::vector<Pieces>> pieces_;
    int toFront_ = 0, toBack_ = 0, toOnFront_ = 0, toOnBack_ = 0;
    bool anyCrossing_ = false;
};
}  // namespace

void BSPNode::sortPolys(const Cupboard* cupboard) {
    if (polys.count() == 0 || sortLonePolygon(*this, cupboard)) return;
    NodeSort(*this, cupboard).sort();
}

}  // namespace ase2bzm
