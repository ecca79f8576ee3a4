// A plane a*x + b*y + c*z + d = 0 in single precision, with point classification and segment crossing.
#pragma once

#include <optional>

#include "core/GeomHelpers.h"
#include "geometry/APoint.h"
#include "geometry/Side.h"

namespace ase2bzm {

// A point closer to a plane than this (in signed distance) lies on it.
constexpr float kOnPlaneEpsilon = 0.001f;

struct Plane {
    float a = 0, b = 0, c = 1, d = 0;

    Plane() = default;
    Plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}

    // Only xdInFront, xdInBack or xdOnEither; a NaN distance counts as on the plane.
    Side classifyPoint(const APoint& p) const {
        float s = roundToFloat(PlaneEval(a, b, c, d, p.x, p.y, p.z));
        // Written as a negated "not less than" so that a NaN distance also lands on the plane.
        if (!(AbsValue(s) >= kOnPlaneEpsilon)) return xdOnEither;
        return s > 0 ? xdInFront : xdInBack;
    }
    // The point where segment from-to meets the plane, or none when it does not within [0, 1].
    std::optional<APoint> intersectSegment(const APoint& from, const APoint& to) const;
};

}  // namespace ase2bzm
