// The level as the views see it: pool values, polygons with their textures, line segments and collision volumes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dump/BzmFile.h"

namespace ase2bzm {
class PolygonNode;
}

namespace ase2bzm::dump {

using Vec3 = std::array<double, 3>;

// A pool plane a·x + b·y + c·z + d = 0, as stored.
struct PoolPlane {
    double a = 0, b = 0, c = 0, d = 0;
};

struct LevelTexture {
    std::string name;                 // the string table text; empty for polygons under no named Node5
    int polygons = 0;                 // polygon nodes of the main tree that carry it
    double colourSum[3] = {0, 0, 0};  // red, green, blue bytes of its polygons' colour words, added up
};

// A polygon node of the main tree whose corners all name finite vertices of the pool.
struct LevelPolygon {
    const PolygonNode* node = nullptr;
    int texture = 0;  // index into Level::textures
};

struct LevelLine {
    int32_t vertex1 = 0, vertex2 = 0;
};

// One child of the collision root, with the plane pool positions of the plane nodes under it.
struct LevelVolume {
    int number = 0;  // position among the collision root's children
    std::vector<int32_t> planes;
};

struct Level {
    // The pool's vertices. One that is not a finite point stands here as the box's lowest corner (the origin when
    // there is no box), marked in `nonFinite`: the views' extents and numbering hold, and every polygon or line
    // that uses it is left out.
    std::vector<Vec3> vertices;
    std::vector<bool> nonFinite;
    std::vector<PoolPlane> planes;
    std::vector<LevelTexture> textures;  // in the order the main tree first meets them
    std::vector<LevelPolygon> polygons;  // drawable polygons, in tree order
    std::vector<LevelLine> lines;        // Node815 records of the main tree
    std::vector<LevelVolume> volumes;

    // Records the views cannot draw; reported once each on standard error.
    int polygonsWithBadVertex = 0;        // a corner outside the vertex pool
    int polygonsWithNonFiniteCorner = 0;  // a corner whose vertex is not a finite point
    int polygonsTooSmall = 0;             // fewer than three corners
    int linesWithBadVertex = 0;
    int linesWithNonFiniteEnd = 0;

    // Around the finite vertices of the pool: one vertex at infinity would leave every view an empty frame.
    bool hasBox = false;  // false while the pool holds no finite vertex
    Vec3 boxMin{}, boxMax{};
};

// Gathers everything from a file that loaded without a fatal problem. Trees are walked with an
// explicit stack; a polygon takes the texture of the nearest Node5 above it that names a string.
Level GatherLevel(const BzmFile& file);

// Appends the children of a node to `out` in record order (null slots left out); walks reuse one
// vector, so that visiting a node allocates nothing.
void AppendChildren(Node& node, std::vector<Node*>& out);

// The float at `p`, little-endian.
float FloatAt(const unsigned char* p);

}  // namespace ase2bzm::dump
