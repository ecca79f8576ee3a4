// What reading a scene gives, whatever its format: the scene, its materials, polygons, lines and volumes.
#pragma once

#include <memory>

#include "scene/LeftOut.h"

namespace ase2bzm {

class Scene;
class Cupboard;
class PolyList;
class Collisions;
class LineList;

// Everything one read produces; all five objects exist after a read, possibly empty.
struct ParsedScene {
    ParsedScene();
    ~ParsedScene();
    ParsedScene(ParsedScene&&) noexcept;
    ParsedScene& operator=(ParsedScene&&) noexcept;

    // All five objects, empty.
    static ParsedScene empty();

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Cupboard> cupboard;
    std::unique_ptr<PolyList> polyList;
    std::unique_ptr<Collisions> collisions;
    std::unique_ptr<LineList> lineList;
    LeftOut leftOut;  // what the scene held that the conversion cannot use
};

// The display class of a face its input gives none for, the same one a Node5 record holds until its builder
// gives it another.
constexpr int kDefaultDisplayClass = 3;

}  // namespace ase2bzm
