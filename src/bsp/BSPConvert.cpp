// Conversion of the finished BSP tree into plane nodes over polygon nodes.
#include "bsp/BSPNode.h"
#include "bsp/PolyEmission.h"
#include "core/RunContext.h"
#include "nodes/PlaneNodes.h"
#include "output/ZertexList.h"

namespace ase2bzm {

namespace {
std::unique_ptr<Node> emit(std::unique_ptr<PolyList>& list, ZertexList* vertices, ZertexList* planes,
                           GStringList* strings, const Cupboard* cupboard) {
    return list ? CreateBZM(*list, vertices, planes, strings, cupboard) : nullptr;
}

std::unique_ptr<Node> convert(std::unique_ptr<BSPNode>& child, ZertexList* vertices, ZertexList* planes,
                              GStringList* strings, const Cupboard* cupboard) {
    return child ? child->toNodes(vertices, planes, strings, cupboard) : nullptr;
}
}  // namespace

std::unique_ptr<Node> BSPNode::toNodes(ZertexList* vertices, ZertexList* planes, GStringList* strings,
                                       const Cupboard* cupboard) {
    if (leftover && leftover->count() >= 1) return CreateBZM(*leftover, vertices, planes, strings, cupboard);
    const int F = infront && infront->count() >= 1 ? 1 : 0;
    const int OF = onfront && onfront->count() > 0 ? 1 : 0;
    const int OB = onback && onback->count() > 0 ? 1 : 0;
    const int B = inback && inback->count() >= 1 ? 1 : 0;
    logf("## %4d %4d %4d %4d ##\n", F, OF, OB, B);

    if (!F && !OF && !OB && !B) {
        outf("@@ type null\n");
        return nullptr;
    }
    if (OF && !OB && !F && !B) {
        outf("@@ type 6\n");
        auto node = std::make_unique<Node6>();
        node->a = emit(onfront, vertices, planes, strings, cupboard);
        node->plane = planeIndex(*onfront, planes);
        if (node->plane == -1) return nullptr;
        return node;
    }
    if (OB && !OF && !F && !B) {
        // A lone on-back group becomes a Node9 holding only its in-plane slot, not the Node6 that the trace line
        // names: that is how BZM files carry it. Its plane is the group's own, not the splitter, so the polygons
        // lie on it facing with it.
        outf("@@ type 6, reversed\n");
        auto node = std::make_unique<Node9>();
        node->b = emit(onback, vertices, planes, strings, cupboard);
        node->plane = planeIndex(*onback, planes);
        if (node->plane == -1) return nullptr;
        return node;
    }
    if (!OF && !OB) {
        outf("@@ type B\n");
        auto node = std::make_unique<NodeB>();
        node->a = convert(infront, vertices, planes, strings, cupboard);
        node->b = convert(inback, vertices, planes, strings, cupboard);
        // The node's own splitter: the plane its two children were partitioned by.
        node->plane = planes->Add(PlaneEntry(plane.a, plane.b, plane.c, plane.d));
        return node;
    }
    if (OB) {
        outf("@@ type 8\n");
        auto node = std::make_unique<Node8>();
        node->a = convert(infront, vertices, planes, strings, cupboard);
        node->b = emit(onfront, vertices, planes, strings, cupboard);
        node->c = emit(onback, vertices, planes, strings, cupboard);
        node->d = convert(inback, vertices, planes, strings, cupboard);
        if (onfront) {
            node->plane = planeIndex(*onfront, planes);
            if (node->plane == -1) return nullptr;
        } else {
            node->plane = -1;
        }
        return node;
    }
    outf("@@ type 9\n");
    auto node = std::make_unique<Node9>();
    node->a = convert(infront, vertices, planes, strings, cupboard);
    node->b = emit(onfront, vertices, planes, strings, cupboard);
    node->c = convert(inback, vertices, planes, strings, cupboard);
    node->plane = planeIndex(*onfront, planes);
    if (node->plane == -1) return nullptr;
    return node;
}

}  // namespace ase2bzm
