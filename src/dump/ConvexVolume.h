// A convex volume given as half-spaces, made into a closed polygon mesh by clipping a bounding box.
#pragma once

#include <array>
#include <vector>

namespace ase2bzm::dump {

using Point3 = std::array<double, 3>;

// The half-space a·x + b·y + c·z + d <= 0: the normal (a, b, c) points out of the volume.
struct HalfSpace {
    double a = 0, b = 0, c = 0, d = 0;
};

struct VolumeMesh {
    enum class Result { kClosed, kEmpty, kUnbounded };
    Result result = Result::kEmpty;
    std::vector<Point3> vertices;         // welded: faces that meet share their corners
    std::vector<std::vector<int>> faces;  // counter-clockwise seen from outside
};

// The intersection of the half-spaces, clipped from the box [boxMin, boxMax]. A volume that reaches
// the box on some side is unbounded there (the caller makes the box far larger than anything bounded
// it expects); one without inner space is empty.
VolumeMesh BuildVolumeMesh(const std::vector<HalfSpace>& halfSpaces, const Point3& boxMin, const Point3& boxMax);

}  // namespace ase2bzm::dump
