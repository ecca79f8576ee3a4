// The flat keyword scan that reads an ASE scene into the scene, the materials, lines and collision volumes.
#pragma once

#include <memory>

#include "ase/AseInput.h"
#include "scene/LeftOut.h"

namespace ase2bzm {

class Scene;
class Cupboard;
class PolyList;
class Collisions;
class LineList;

// Everything one parse produces; all five objects exist after a parse, possibly empty.
struct ParsedScene {
    ParsedScene();
    ~ParsedScene();
    ParsedScene(ParsedScene&&) noexcept;
    ParsedScene& operator=(ParsedScene&&) noexcept;

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Cupboard> cupboard;
    std::unique_ptr<PolyList> polyList;
    std::unique_ptr<Collisions> collisions;
    std::unique_ptr<LineList> lineList;
    LeftOut leftOut;  // what the scene held that the conversion cannot use
};

// Faces read before the scene's first *DISPLAY_CLASS line carry the format's default class, the same one a
// Node5 record holds until its builder gives it another.
constexpr int kDefaultDisplayClass = 3;

// Reads the whole input. Faces get `displayClass` until a *DISPLAY_CLASS line changes it for the
// faces that follow.
ParsedScene parseAse(AseInput& in, int displayClass);

}  // namespace ase2bzm
