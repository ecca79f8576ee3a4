// Point classification against a plane and the crossing point of a segment.
#include "geometry/Plane.h"

#include "core/GeomHelpers.h"

namespace ase2bzm {

namespace {
// Worked out in double and rounded once at the end: from 2 to 6 at t 0.25 gives 3.
float lerp(float from, float to, float t) {
    return roundToFloat(static_cast<double>(from) + static_cast<double>(t) * (static_cast<double>(to) - from));
}
}  // namespace

// Divides the signed distance of `from` by the drop in distance along the segment: distances 3 and
// -1 give 3 / 4, so t is 0.75.
std::optional<APoint> Plane::intersectSegment(const APoint& from, const APoint& to) const {
    double sum = (static_cast<double>(from.x) - to.x) * a;
    sum = sum + (static_cast<double>(from.y) - to.y) * b;
    sum = sum + (static_cast<double>(from.z) - to.z) * c;
    float den = roundToFloat(sum);
    // No change in distance means the segment runs parallel to the plane, and the division below
    // has no divisor.
    if (den == 0) return std::nullopt;
    float num = roundToFloat(PlaneEval(a, b, c, d, from.x, from.y, from.z));
    float t = roundToFloat(static_cast<double>(num) / den);
    if (t < 0 || t > 1) return std::nullopt;
    return APoint(lerp(from.x, to.x, t), lerp(from.y, to.y, t), lerp(from.z, to.z, t), lerp(from.u, to.u, t),
                  lerp(from.v, to.v, t), lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t));
}

}  // namespace ase2bzm
