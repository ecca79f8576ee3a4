// A collision hull's triangles turned into the planes of one collision volume, refused unless closed and convex.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "output/Coll.h"

namespace ase2bzm {

// Three corners (x, y, z each) in winding order, in level coordinates.
using HullTriangle = std::array<std::array<float, 3>, 3>;

enum class HullFault { None, Open, NotConvex };

struct HullPlanes {
    Volume volume;  // one plane per distinct face plane, in the order of first appearance; empty on a fault
    HullFault fault = HullFault::None;
};

// Triangles whose planes agree within this much in each of a, b, c and in d (relative to the larger of 1 and
// |d|) are one face of the hull: an exporter writes coordinates to six or nine digits, so the two triangles
// of a flat quad can give normals that differ in the last digits, while a real bend between faces of a hull
// is orders of magnitude larger.
constexpr float kHullCoplanarTolerance = 1e-4f;

// Each plane is a*x + b*y + c*z + d = 0 with (a, b, c) the unit normal of its first triangle, so it faces the
// way that triangle does. Triangles without area give no plane. The hull is closed when every edge is met
// once in each direction (corners compared by exact position) and convex when every corner lies on one
// side of every plane, the same side for all (behind for faces turned outwards, in front for a hull whose
// faces look inwards), within the tolerance above scaled by the hull's size.
HullPlanes hullPlanes(std::span<const HullTriangle> triangles);

std::string_view hullFaultText(HullFault fault);

}  // namespace ase2bzm
