// The conversion of a parsed scene: BSP build, node tree and pools, line routing, collision planes.
#include "convert/Conversion.h"

#include "bsp/BSPNode.h"
#include "geometry/PolyList.h"
#include "nodes/Node.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"

namespace ase2bzm {

Conversion::Conversion() = default;
Conversion::~Conversion() = default;
Conversion::Conversion(Conversion&&) noexcept = default;
Conversion& Conversion::operator=(Conversion&&) noexcept = default;

Conversion convertScene(ParsedScene parsed) {
    Conversion result;
    auto root = std::make_unique<BSPNode>();
    root->polys.reset();
    // The root takes the parsed polygons themselves: a copy would carry the same values.
    for (auto& p : parsed.polyList->polys)
        if (p) root->polys.add(std::move(p), parsed.cupboard.get());
    parsed.polyList.reset();
    parsed.scene.reset();
    root->build(-1, -1, -1, -1, parsed.cupboard.get());
    parsed.cupboard->reduceTextureNames();

    result.tree =
        root->toNodes(&result.vertices, &result.planes, &result.strings, parsed.cupboard.get(), &result.treeBytes);
    // The node tree holds all that the rest needs; the BSP tree is not kept through line routing.
    root.reset();
    parsed.lineList->AddVertices(&result.vertices);
    // Without a node tree there is nothing to route the lines through. Routing pools the lines' ends
    // and changes no node's record, so treeBytes stays the tree's size.
    if (result.tree) result.tree->InsertLines(parsed.lineList.get(), &result.planes, &result.vertices);
    if (parsed.collisions->Count() > 0) parsed.collisions->AddPlanes(&result.planes);
    result.collisions = std::move(parsed.collisions);
    result.leftOut = std::move(parsed.leftOut);
    return result;
}

}  // namespace ase2bzm
