// Conversion of the finished BSP tree into plane nodes over polygon nodes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bsp/BSPNode.h"
#include "bsp/PolyEmission.h"
#include "core/RunContext.h"
#include "nodes/PlaneNodes.h"
#include "output/ZertexList.h"

namespace ase2bzm {

namespace {

// The filling of a plane node with children, one step at a time, in the order that fixes the
// order of the pool entries, the string ids and the trace lines.
enum class Fill { InFront, InBack, OnFront, OnBack, Done };
struct Step {
    Fill fill;
    int slot;
};
constexpr Step kFillB[] = {{Fill::InFront, 0}, {Fill::InBack, 1}, {Fill::Done, -1}};
constexpr Step kFill8[] = {
    {Fill::InFront, 0}, {Fill::OnFront, 1}, {Fill::OnBack, 2}, {Fill::InBack, 3}, {Fill::Done, -1}};
constexpr Step kFill9[] = {{Fill::InFront, 0}, {Fill::OnFront, 1}, {Fill::InBack, 2}, {Fill::Done, -1}};

// Polygons emitted before the first hand-back of free memory (see ReturnFreePages). A hand-back
// walks every arena's free lists, so each one waits for twice the polygons of the one before: a
// run makes a handful of them, not one per few thousand polygons. What stays unreturned between
// two is what the node records made since the last one can reuse, so the peak does not depend on
// the spacing.
constexpr long long kPolygonsBeforeFirstHandBack = 4096;

// A plane node whose children are still being converted.
struct Open {
    BSPNode* bsp;
    std::unique_ptr<PlaneNode> node;
    const Step* next;
    std::unique_ptr<Node>* result;  // where the finished node goes: a slot of the parent, or the root
    int64_t childBytes = 0;         // the records of the subtrees in its slots so far
};

class Converter {
public:
    Converter(ZertexList* vertices, ZertexList* planes, GStringList* strings, const Cupboard* cupboard)
        : planes_(planes), emitter_(vertices, strings, cupboard) {}

    // The bytes of the records of the tree Run returned.
    int64_t TreeBytes() const { return treeBytes_; }

    std::unique_ptr<Node> Run(BSPNode& root) {
        std::unique_ptr<Node> result;
        Start(root, result);
        while (!open_.empty()) {
            Open& top = open_.back();
            const Step step = *top.next++;
            BSPNode& bsp = *top.bsp;
            if (step.fill == Fill::Done) {
                Finish();
                continue;
            }
            // A reference into the heap node, which stays put when a child is opened above it.
            std::unique_ptr<Node>& slot = top.node->Slot(step.slot);
            switch (step.fill) {
                case Fill::InFront:
                    if (bsp.infront) Start(*bsp.infront, slot);
                    break;
                case Fill::InBack:
                    if (bsp.inback) Start(*bsp.inback, slot);
                    break;
                case Fill::OnFront:
                    slot = Emit(bsp.onfront, top.childBytes);
                    KeepFirstOnly(bsp.onfront);
                    break;
                case Fill::OnBack:
                    slot = Emit(bsp.onback, top.childBytes);
                    bsp.onback.reset();
                    break;
                case Fill::Done: break;
            }
        }
        emitter_.Flush();
        return result;
    }

private:
    // What a BSP node holds is dropped as soon as its nodes are made, so the polygons of the BSP
    // tree and the node records built from them are not held side by side; the node of a subtree
    // goes with its parent's finish, once nothing refers to it.
    void Release(BSPNode& bsp) {
        bsp.infront.reset();
        bsp.inback.reset();
        bsp.onfront.reset();
        bsp.onback.reset();
        bsp.leftover.reset();
        if (emittedSinceHandBack_ >= nextHandBack_) {
            emittedSinceHandBack_ = 0;
            nextHandBack_ *= 2;
            ReturnFreePages();
        }
    }

    // Polygons scored or formatted on worker threads have parts allocated in those threads' own
    // allocator arenas. Freed here, on the converting thread, those pages stay with arenas that
    // nothing allocates from any more while the node records grow this thread's arena, so the
    // two would add up. Handing the free pages back as the tree goes keeps the peak near the
    // one-thread figure.
    static void ReturnFreePages() {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    // The finish of a plane node needs only the first polygon of its on-front list, for the plane.
    static void KeepFirstOnly(std::unique_ptr<PolyList>& list) {
        if (!list) return;
        auto& polys = list->polys;
        const auto first = std::find_if(polys.begin(), polys.end(), [](const auto& p) { return p != nullptr; });
        if (first == polys.end()) {
            polys.clear();
        } else {
            std::unique_ptr<Poly> kept = std::move(*first);
            polys.clear();
            polys.push_back(std::move(kept));
        }
        polys.shrink_to_fit();
    }

    // The bytes of the records made are added to `bytes`.
    std::unique_ptr<Node> Emit(std::unique_ptr<PolyList>& list, int64_t& bytes) {
        if (!list) return nullptr;
        emittedSinceHandBack_ += list->count();
        return emitter_.Emit(*list, &bytes);
    }

    // A subtree placed into a slot of the innermost open node, or as the root when none is open.
    void Placed(int64_t bytes) { (open_.empty() ? treeBytes_ : open_.back().childBytes) += bytes; }

    // A plane node over one polygon list, on the plane of the list's first polygon; none without that plane.
    std::unique_ptr<Node> OnPlaneOnly(std::unique_ptr<PlaneNode> node, int slot, std::unique_ptr<PolyList>& list) {
        int64_t bytes = 0;
        node->Slot(slot) = Emit(list, bytes);
        node->plane = planeIndex(*list, planes_);
        list.reset();
        if (node->plane != -1) {
            Placed(bytes + node->Size());
            return node;
        }
        emitter_.Flush();  // the dumps of the nodes dropped here are still pending
        return nullptr;
    }

    // Converts a node without children of its own at once; opens the others.
    void Start(BSPNode& bsp, std::unique_ptr<Node>& result) {
        if (bsp.leftover && bsp.leftover->count() >= 1) {
            int64_t bytes = 0;
            result = Emit(bsp.leftover, bytes);
            Placed(bytes);
            Release(bsp);
            return;
        }
        const int F = bsp.infront && bsp.infront->count() >= 1 ? 1 : 0;
        const int OF = bsp.onfront && bsp.onfront->count() > 0 ? 1 : 0;
        const int OB = bsp.onback && bsp.onback->count() > 0 ? 1 : 0;
        const int B = bsp.inback && bsp.inback->count() >= 1 ? 1 : 0;
        // "## %4d %4d %4d %4d ##" of four flags, each 0 or 1.
        char line[] = "##    0    0    0    0 ##\n";
        line[6] = static_cast<char>('0' + F);
        line[11] = static_cast<char>('0' + OF);
        line[16] = static_cast<char>('0' + OB);
        line[21] = static_cast<char>('0' + B);
        logText(line);

        if (!F && !OF && !OB && !B) {
            emitter_.Say("@@ type null\n");
            result = nullptr;
            Release(bsp);
            return;
        }
        if (OF && !OB && !F && !B) {
            emitter_.Say("@@ type 6\n");
            result = OnPlaneOnly(std::make_unique<Node6>(), 0, bsp.onfront);
            Release(bsp);
            return;
        }
        if (OB && !OF && !F && !B) {
            // A lone on-back group becomes a Node9 holding only its in-plane slot, not the Node6 that the trace
            // line names: that is how BZM files carry it. Its plane is the group's own, not the splitter, so the
            // polygons lie on it facing with it.
            emitter_.Say("@@ type 6, reversed\n");
            result = OnPlaneOnly(std::make_unique<Node9>(), 1, bsp.onback);
            Release(bsp);
            return;
        }
        if (!OF && !OB) {
            emitter_.Say("@@ type B\n");
            open_.push_back(Open{&bsp, std::make_unique<NodeB>(), kFillB, &result});
        } else if (OB) {
            emitter_.Say("@@ type 8\n");
            open_.push_back(Open{&bsp, std::make_unique<Node8>(), kFill8, &result});
        } else {
            emitter_.Say("@@ type 9\n");
            open_.push_back(Open{&bsp, std::make_unique<Node9>(), kFill9, &result});
        }
    }

    // The plane goes into the pool after the whole subtree, and a plane node without a usable
    // plane is dropped with everything converted for it.
    void Finish() {
        Open done = std::move(open_.back());
        open_.pop_back();
        BSPNode& bsp = *done.bsp;
        PlaneNode& node = *done.node;
        bool usable = true;
        if (node.type == 0xB) {
            // The node's own splitter: the plane its two children were partitioned by.
            node.plane = planes_->Add(PlaneEntry(bsp.plane.a, bsp.plane.b, bsp.plane.c, bsp.plane.d));
        } else if (bsp.onfront) {
            node.plane = planeIndex(*bsp.onfront, planes_);
            usable = node.plane != -1;
        } else {
            node.plane = -1;  // a Node8 with polygons facing against its plane only
        }
        Release(bsp);
        if (usable) {
            Placed(done.childBytes + node.Size());
            *done.result = std::move(done.node);
        } else
            emitter_.Flush();  // before the nodes dropped with done.node, whose dumps are still pending
    }

    ZertexList* planes_;
    PolyEmitter emitter_;
    std::vector<Open> open_;
    long long emittedSinceHandBack_ = 0;
    int64_t treeBytes_ = 0;
    long long nextHandBack_ = kPolygonsBeforeFirstHandBack;
};

}  // namespace

std::unique_ptr<Node> BSPNode::toNodes(ZertexList* vertices, ZertexList* planes, GStringList* strings,
                                       const Cupboard* cupboard, int64_t* treeBytes) {
    Converter converter(vertices, planes, strings, cupboard);
    std::unique_ptr<Node> tree = converter.Run(*this);
    if (treeBytes) *treeBytes = converter.TreeBytes();
    return tree;
}

}  // namespace ase2bzm
