// The parsed scene's members are complete here, where its special members are made.
#include "geometry/ParsedScene.h"

#include "geometry/PolyList.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"

namespace ase2bzm {

ParsedScene::ParsedScene() = default;
ParsedScene::~ParsedScene() = default;
ParsedScene::ParsedScene(ParsedScene&&) noexcept = default;
ParsedScene& ParsedScene::operator=(ParsedScene&&) noexcept = default;

ParsedScene ParsedScene::empty() {
    ParsedScene out;
    out.scene = std::make_unique<Scene>();
    out.cupboard = std::make_unique<Cupboard>();
    out.polyList = std::make_unique<PolyList>();
    out.collisions = std::make_unique<Collisions>();
    out.lineList = std::make_unique<LineList>();
    return out;
}

}  // namespace ase2bzm
