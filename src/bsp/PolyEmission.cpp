// Emission of a polygon list as Node5/Node81F pairs, and the plane pool entry of a list's plane.
#include "bsp/PolyEmission.h"

#include <cmath>

#include "core/RunContext.h"
#include "geometry/PolyList.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PolygonNodes.h"
#include "output/GStringList.h"
#include "output/Zertex.h"
#include "output/ZertexList.h"
#include "scene/Cupboard.h"

namespace ase2bzm {

namespace {

// A diffuse component outside 0..1 (or NaN) must not spill into the neighbouring channels.
uint32_t colourChannel(float component) {
    double p = static_cast<double>(component) * 255.0;
    if (std::isnan(p)) return 0;
    if (p < 0) p = 0;
    if (p > 255) p = 255;
    return static_cast<uint32_t>(static_cast<int>(p));
}

// A polygon without a material is drawn in the colour that a line object without one gets, (0.75, 0.5, 1.0),
// packed as the material colours are: red 191 in the lowest byte, green 127, blue 255, opaque.
constexpr uint32_t kNoMaterialColour = 0xFFFF7FBFu;

int32_t polygonColour(const Poly& poly, const Cupboard* cupboard) {
    const Material* m = cupboard ? cupboard->find(poly.materialRef, poly.subMaterial) : nullptr;
    if (m == nullptr) return static_cast<int32_t>(kNoMaterialColour);
    uint32_t colour = 0xFF000000u | (colourChannel(m->blue()) << 16) | (colourChannel(m->green()) << 8) |
                      colourChannel(m->red());
    return static_cast<int32_t>(colour);
}

std::unique_ptr<Node5> polygonNodePair(const Poly& poly, ZertexList* vertices, GStringList* strings,
                                       const Cupboard* cupboard, Node81F** polygonOut) {
    auto group = std::make_unique<Node5>();
    auto polygon = std::make_unique<Node81F>();
    const int32_t colour = polygonColour(poly, cupboard);
    polygon->colour = colour;
    // Sized once: grown a corner at a time, a triangle's list would keep room for four.
    polygon->corners.reserve(poly.points.size());
    for (const APoint& p : poly.points) {
        int position = vertices->AddVertex(p.x, p.y, p.z);
        polygon->AddCorner(position, -1, colour, -1, p.u, p.v);
    }
    // The material's own text, taken up to a zero byte as its C string would be: no copy per polygon.
    const Material* m = cupboard ? cupboard->find(poly.materialRef, poly.subMaterial) : nullptr;
    const std::string_view texture = m ? m->texture() : std::string_view("0");
    int id = strings->Add(texture.substr(0, texture.find('\0')));
    group->kind = 5;
    group->stringid = id;
    group->classid = poly.displayClass;
    if (const GString* s = strings->Get(id)) group->SetText(s->text);
    *polygonOut = polygon.get();
    group->a = std::move(polygon);
    group->Dump();
    return group;
}

}  // namespace

std::unique_ptr<Node> CreateBZM(const PolyList& list, ZertexList* vertices, ZertexList*, GStringList* strings,
                                const Cupboard* cupboard) {
    outf("PolyList::CreateBZM.  Number of polys: %4d\n", list.count());
    if (list.count() == 0) return nullptr;
    Node81F* polygon = nullptr;
    if (list.count() == 1) return polygonNodePair(*list.polys[0], vertices, strings, cupboard, &polygon);
    auto group = std::make_unique<Node4>();
    for (const auto& poly : list.polys) {
        if (!poly) continue;
        auto pair = polygonNodePair(*poly, vertices, strings, cupboard, &polygon);
        outf("N*!F: \n");
        polygon->Dump();
        group->AddChild(std::move(pair));
    }
    return group;
}

int planeIndex(PolyList& list, ZertexList* planes) {
    if (list.count() == 0 || planes == nullptr) return -1;
    Poly* first = nullptr;
    for (const auto& p : list.polys) {
        if (p) {
            first = p.get();
            break;
        }
    }
    if (first == nullptr) return -1;
    first->computePlane();
    const Plane& pl = first->plane;
    if (pl.a == 0 && pl.b == 0 && pl.c == 0 && pl.d == 0) return -1;
    return planes->AddPlane(PlaneEntry(pl.a, pl.b, pl.c, pl.d));
}

}  // namespace ase2bzm
