// Collision hull planes: distinct face planes in order, with the closed and convex checks.
#include "import/HullPlanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/Poly.h"

namespace ase2bzm {

namespace {

using PositionKey = std::tuple<uint32_t, uint32_t, uint32_t>;

PositionKey keyOf(const std::array<float, 3>& p) {
    // +0 and -0 are one position.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f == 0 ? 0.0f : f); };
    return {bits(p[0]), bits(p[1]), bits(p[2])};
}

bool samePlane(const VolumePlane& p, const Plane& q) {
    const float dScale = std::max(1.0f, std::fabs(p.d));
    return std::fabs(p.a - q.a) <= kHullCoplanarTolerance && std::fabs(p.b - q.b) <= kHullCoplanarTolerance &&
           std::fabs(p.c - q.c) <= kHullCoplanarTolerance && std::fabs(p.d - q.d) <= kHullCoplanarTolerance * dScale;
}

bool closed(std::span<const HullTriangle> triangles) {
    std::map<PositionKey, int32_t> ids;
    auto idOf = [&](const std::array<float, 3>& p) {
        return ids.emplace(keyOf(p), static_cast<int32_t>(ids.size())).first->second;
    };
    // Each directed edge counts +1, its reverse -1; a closed surface leaves every pair at zero.
    std::map<std::pair<int32_t, int32_t>, int64_t> balance;
    for (const HullTriangle& t : triangles) {
        const int32_t c[3] = {idOf(t[0]), idOf(t[1]), idOf(t[2])};
        for (int i = 0; i < 3; ++i) {
            const int32_t from = c[i];
            const int32_t to = c[(i + 1) % 3];
            if (from == to) continue;
            if (from < to)
                ++balance[{from, to}];
            else
                --balance[{to, from}];
        }
    }
    if (balance.empty()) return false;
    return std::all_of(balance.begin(), balance.end(), [](const auto& e) { return e.second == 0; });
}

}  // namespace

HullPlanes hullPlanes(std::span<const HullTriangle> triangles) {
    HullPlanes result;
    Volume planes;
    float extent = 1;
    for (const HullTriangle& t : triangles) {
        Poly poly;
        for (const auto& p : t) {
            poly.addPoint(APoint(p[0], p[1], p[2], 0, 0, 0, 0, 0));
            extent = std::max({extent, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
        }
        poly.computePlane();
        const Plane& q = poly.plane;
        // A triangle without area gives (0, 0, 1, 0) or a normal that is not finite: it bounds nothing.
        const bool flat = (t[0] == t[1]) || (t[1] == t[2]) || (t[0] == t[2]);
        if (flat || !std::isfinite(q.a) || !std::isfinite(q.b) || !std::isfinite(q.c) || !std::isfinite(q.d)) continue;
        bool known = false;
        for (int i = 0; i < planes.Count() && !known; ++i) known = samePlane(planes.At(i), q);
        if (!known) planes.Add(VolumePlane{.a = q.a, .b = q.b, .c = q.c, .d = q.d, .number = planes.Count()});
    }
    if (planes.Count() == 0 || !closed(triangles)) {
        result.fault = HullFault::Open;
        return result;
    }
    // Faces all turned outwards leave every corner behind every plane, all turned inwards (a room's hull, whose
    // volume is its inside) in front of every plane; anything else is a dent, or faces turned both ways.
    const double limit = static_cast<double>(kHullCoplanarTolerance) * extent;
    bool behind = true;
    bool inFront = true;
    for (const HullTriangle& t : triangles)
        for (const auto& p : t)
            for (int i = 0; i < planes.Count(); ++i) {
                const VolumePlane& q = planes.At(i);
                const double side = static_cast<double>(q.a) * p[0] + static_cast<double>(q.b) * p[1] +
                                    static_cast<double>(q.c) * p[2] + q.d;
                behind = behind && side <= limit;
                inFront = inFront && side >= -limit;
            }
    if (!behind && !inFront) {
        result.fault = HullFault::NotConvex;
        return result;
    }
    result.volume = std::move(planes);
    return result;
}

std::string_view hullFaultText(HullFault fault) {
    switch (fault) {
        case HullFault::None: break;
        case HullFault::Open: return "not closed";
        case HullFault::NotConvex: return "not convex";
    }
    return "";
}

}  // namespace ase2bzm
