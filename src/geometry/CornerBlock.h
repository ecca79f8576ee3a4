// A structure-of-arrays copy of a polygon list's corners, classified against one plane at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/APoint.h"
#include "geometry/Plane.h"
#include "geometry/Side.h"

namespace ase2bzm {

class Poly;
class PolyList;

// How many polygons fall on each side, indexed by Side (xdOnEither counts too).
using SideTally = std::array<int32_t, 6>;

class CornerBlock {
public:
    // Every non-null polygon of `list` with the plane it holds now; later changes to the list are not seen.
    explicit CornerBlock(const PolyList& list);
    // The same for a chosen set of polygons; null entries take no part.
    explicit CornerBlock(const std::vector<const Poly*>& polys);

    // The classification of every polygon of the block against `splitter`, exactly as
    // Poly::classifyCorners gives it, summed by side.
    SideTally tally(const Plane& splitter) const;

private:
    // Triangles, corner-major: the c-th corner of triangle t is at index t of x[c], y[c], z[c].
    // They are classified kLanes at a time; the last, partial group one by one.
    static constexpr size_t kLanes = 4;
    std::array<std::vector<float>, 3> x_, y_, z_;
    std::vector<Plane> trianglePlanes_;
    size_t triangles_ = 0;
    // Polygons of any other corner count, in plain form.
    std::vector<APoint> otherCorners_;
    std::vector<int32_t> otherFirst_{0};
    std::vector<Plane> otherPlanes_;
};

}  // namespace ase2bzm
