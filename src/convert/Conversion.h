// The conversion of a parsed scene into what a BZM file holds: pools, node tree and collision volumes.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/ParsedScene.h"
#include "output/Coll.h"
#include "output/GStringList.h"
#include "output/ZertexList.h"
#include "scene/LeftOut.h"

namespace ase2bzm {

class Node;

// Everything the writer needs, plus what the scene held that could not be used.
struct Conversion {
    Conversion();
    ~Conversion();
    Conversion(Conversion&&) noexcept;
    Conversion& operator=(Conversion&&) noexcept;

    ZertexList vertices;
    ZertexList planes;
    GStringList strings;
    std::unique_ptr<Node> tree;              // null when the scene has no polygon
    int64_t treeBytes = 0;                   // the bytes of the tree's records, as Node::TreeSize sums them
    std::unique_ptr<Collisions> collisions;  // never null; its planes are in the plane pool
    LeftOut leftOut;
};

// Builds the BSP tree over the parsed polygons, turns it into nodes with their pools, routes the line
// segments through the tree and pools the collision planes. Writes the run's traces and nothing else:
// no file is opened and no message printed. `parsed` is taken whole (its polygons move into the tree)
// and must hold all five objects a parse gives.
Conversion convertScene(ParsedScene parsed);

}  // namespace ase2bzm
