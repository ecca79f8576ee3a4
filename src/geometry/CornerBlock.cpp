// Bulk classification of triangles four at a time, with the same roundings as the per-corner test.
#include "geometry/CornerBlock.h"

#include <cstring>

#include "geometry/Poly.h"
#include "geometry/PolyList.h"

namespace ase2bzm {

namespace {
std::vector<const Poly*> membersOf(const PolyList& list) {
    std::vector<const Poly*> members;
    members.reserve(list.polys.size());
    for (const auto& p : list.polys) members.push_back(p.get());
    return members;
}
}  // namespace

CornerBlock::CornerBlock(const PolyList& list) : CornerBlock(membersOf(list)) {}

CornerBlock::CornerBlock(const std::vector<const Poly*>& polys) {
    size_t triangles = 0;
    for (const Poly* p : polys)
        if (p && p->count() == 3) ++triangles;
    for (int c = 0; c < 3; ++c) {
        x_[c].assign(triangles, 0);
        y_[c].assign(triangles, 0);
        z_[c].assign(triangles, 0);
    }
    trianglePlanes_.reserve(triangles);
    for (const Poly* p : polys) {
        if (!p) continue;
        if (p->count() == 3) {
            for (int c = 0; c < 3; ++c) {
                x_[c][triangles_] = p->points[c].x;
                y_[c][triangles_] = p->points[c].y;
                z_[c][triangles_] = p->points[c].z;
            }
            trianglePlanes_.push_back(p->plane);
            ++triangles_;
        } else {
            otherCorners_.insert(otherCorners_.end(), p->points.begin(), p->points.end());
            otherFirst_.push_back(static_cast<int32_t>(otherCorners_.size()));
            otherPlanes_.push_back(p->plane);
        }
    }
}

namespace {

using Doubles = double __attribute__((vector_size(32)));
using Floats = float __attribute__((vector_size(16)));
using Masks = int32_t __attribute__((vector_size(16)));

Floats load(const float* from) {
    Floats v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

struct TriangleArrays {
    const float* x[3];
    const float* y[3];
    const float* z[3];
    const Plane* planes;
    size_t groups;
};

// Each corner's distance is a*x + b*y + c*z + d summed in this order in double and rounded to
// float, as Plane::classifyPoint does: lane-wise IEEE double operations and the double to float
// conversion round exactly as the scalar ones. A corner is in front when that float is at
// least the epsilon, behind when at most minus it, on the plane otherwise (NaN included).
// An overflowing sum becomes infinity here and the largest float there: the same side.
// The body is compiled once for the baseline instruction set and once for AVX2.
[[gnu::always_inline]] inline void tallyGroups(const TriangleArrays& t, const Plane& s, SideTally& tally) {
    const Doubles a = {s.a, s.a, s.a, s.a};
    const Doubles b = {s.b, s.b, s.b, s.b};
    const Doubles c = {s.c, s.c, s.c, s.c};
    const Doubles d = {s.d, s.d, s.d, s.d};
    const Floats epsilon = {kOnPlaneEpsilon, kOnPlaneEpsilon, kOnPlaneEpsilon, kOnPlaneEpsilon};
    Masks inFront = {0, 0, 0, 0}, inBack = {0, 0, 0, 0}, crossing = {0, 0, 0, 0};
    for (size_t g = 0; g < t.groups; ++g) {
        const size_t at = 4 * g;
        Masks front = {0, 0, 0, 0}, back = {0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const Doubles x = __builtin_convertvector(load(t.x[k] + at), Doubles);
            const Doubles y = __builtin_convertvector(load(t.y[k] + at), Doubles);
            const Doubles z = __builtin_convertvector(load(t.z[k] + at), Doubles);
            Doubles sum = a * x;
            sum = sum + b * y;
            sum = sum + c * z;
            sum = sum + d;
            const Floats distance = __builtin_convertvector(sum, Floats);
            front |= distance >= epsilon;
            back |= distance <= -epsilon;
        }
        // Masks are -1 where true: subtracting counts.
        inFront -= front & ~back;
        inBack -= back & ~front;
        crossing -= front & back;
        const Masks on = ~(front | back);
        if ((on[0] | on[1] | on[2] | on[3]) != 0) {
            for (int lane = 0; lane < 4; ++lane)
                if (on[lane]) ++tally[Poly::facing(t.planes[at + lane], s)];
        }
    }
    for (int lane = 0; lane < 4; ++lane) {
        tally[xdInFront] += inFront[lane];
        tally[xdInBack] += inBack[lane];
        tally[xdCrossing] += crossing[lane];
    }
}

[[gnu::target("avx2")]] void tallyGroupsAvx2(const TriangleArrays& t, const Plane& s, SideTally& tally) {
    tallyGroups(t, s, tally);
}

void tallyGroupsBaseline(const TriangleArrays& t, const Plane& s, SideTally& tally) { tallyGroups(t, s, tally); }

using TallyFunction = void (*)(const TriangleArrays&, const Plane&, SideTally&);

TallyFunction chooseTally() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? tallyGroupsAvx2 : tallyGroupsBaseline;
}

}  // namespace

SideTally CornerBlock::tally(const Plane& splitter) const {
    static const TallyFunction kernel = chooseTally();
    SideTally tally{};
    const size_t full = triangles_ / kLanes;
    TriangleArrays t{{x_[0].data(), x_[1].data(), x_[2].data()},
                     {y_[0].data(), y_[1].data(), y_[2].data()},
                     {z_[0].data(), z_[1].data(), z_[2].data()},
                     trianglePlanes_.data(),
                     full};
    kernel(t, splitter, tally);
    // The last, partial group corner by corner, so that its padding never counts.
    for (size_t i = full * kLanes; i < triangles_; ++i) {
        const APoint corners[3] = {APoint(x_[0][i], y_[0][i], z_[0][i], 0, 0, 0, 0, 0),
                                   APoint(x_[1][i], y_[1][i], z_[1][i], 0, 0, 0, 0, 0),
                                   APoint(x_[2][i], y_[2][i], z_[2][i], 0, 0, 0, 0, 0)};
        ++tally[Poly::classifyCorners(corners, 3, trianglePlanes_[i], splitter)];
    }
    for (size_t k = 0; k + 1 < otherFirst_.size(); ++k)
        ++tally[Poly::classifyCorners(otherCorners_.data() + otherFirst_[k], otherFirst_[k + 1] - otherFirst_[k],
                                      otherPlanes_[k], splitter)];
    return tally;
}

}  // namespace ase2bzm
