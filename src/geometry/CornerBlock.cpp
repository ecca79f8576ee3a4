// Bulk classification of polygons four at a time, with the same roundings as the per-corner test.
#include "geometry/CornerBlock.h"

// Each kernel is built only where its compiler and target have what it needs; the scalar one always is.
#if defined(__GNUC__)
#define ASE2BZM_CORNER_VECTORS 1  // GCC's and Clang's vector types
#endif
#if defined(ASE2BZM_CORNER_VECTORS) && (defined(__x86_64__) || defined(__i386__))
#define ASE2BZM_CORNER_AVX2 1  // chosen at run time when the processor has it
#include <immintrin.h>
#endif

#include <bit>
#include <cstdint>

#include "geometry/Poly.h"
#include "geometry/PolyList.h"

namespace ase2bzm {

namespace {
const Poly* pointer(const std::unique_ptr<Poly>& p) { return p.get(); }
const Poly* pointer(const Poly* p) { return p; }
}  // namespace

CornerBlock::CornerBlock(const PolyList& list) { fill(list.polys); }

CornerBlock::CornerBlock(const std::vector<const Poly*>& polys) { fill(polys); }

template <class Polys>
void CornerBlock::fill(const Polys& polys) {
    // Per corner count: its polygons, where its packets start, and how many are placed so far.
    struct Count {
        int32_t polygons = 0, placed = 0;
        size_t firstFloat = 0, firstPlane = 0;
    };
    std::vector<Count> counts;
    for (const auto& entry : polys) {
        const Poly* p = pointer(entry);
        if (!p) continue;
        const size_t k = static_cast<size_t>(p->count());
        if (k >= counts.size()) counts.resize(k + 1);
        ++counts[k].polygons;
    }
    if (!counts.empty()) cornerless_ = counts[0].polygons;
    size_t floats = 0, planes = 0;
    for (size_t k = 1; k < counts.size(); ++k) {
        Count& count = counts[k];
        if (count.polygons == 0) continue;
        const int32_t packets = (count.polygons + kLanes - 1) / kLanes;
        runs_.push_back({static_cast<int32_t>(k), packets, count.polygons - (packets - 1) * kLanes});
        count.firstFloat = floats;
        count.firstPlane = planes;
        floats += static_cast<size_t>(packets) * 3 * kLanes * k;
        planes += static_cast<size_t>(packets) * kLanes;
    }
    // Padding lanes hold zeros and default planes; they are masked out in the count.
    coordinates_.resize(floats);
    planes_.resize(planes);
    for (const auto& entry : polys) {
        const Poly* p = pointer(entry);
        if (!p || p->count() == 0) continue;
        const size_t k = static_cast<size_t>(p->count());
        Count& count = counts[k];
        const size_t j = static_cast<size_t>(count.placed++);
        float* packet = coordinates_.data() + count.firstFloat + (j / kLanes) * 3 * kLanes * k + j % kLanes;
        for (const APoint& corner : p->points) {
            packet[0] = corner.x;
            packet[kLanes] = corner.y;
            packet[2 * kLanes] = corner.z;
            packet += 3 * kLanes;
        }
        planes_[count.firstPlane + j] = p->plane;
    }
}

namespace {

constexpr int32_t kLanes = CornerBlock::kLanes;
static_assert(kLanes == 4, "the vectors below are written out for four lanes");

// A distance rounded to float is at least kOnPlaneEpsilon exactly when the double before the
// rounding is at least kFrontFrom: rounding to nearest is monotonic, so this is the smallest
// double that rounds to kOnPlaneEpsilon. That is the midpoint between the epsilon and the float
// below it when the tie rounds up to the epsilon (an even last bit), the double after the
// midpoint otherwise. By symmetry a distance is at most minus the epsilon exactly when the
// double is at most minus this. NaN fails both tests, as it fails both after the rounding.
constexpr double kFrontFrom = [] {
    const uint32_t bits = std::bit_cast<uint32_t>(kOnPlaneEpsilon);
    const double midpoint = (static_cast<double>(std::bit_cast<float>(bits - 1)) + kOnPlaneEpsilon) / 2;
    return bits % 2 == 0 ? midpoint : std::bit_cast<double>(std::bit_cast<uint64_t>(midpoint) + 1);
}();
static_assert(kOnPlaneEpsilon > 0 && kFrontFrom < kOnPlaneEpsilon, "a positive epsilon, above the midpoint");

// One run of packets: polygons of `corners` corners, `lastLanes` of them in the last packet.
struct RunView {
    const float* coordinates;
    const Plane* planes;
    int32_t corners, packets, lastLanes;
};

// Each corner's distance is a*x + b*y + c*z + d summed in this order in double, as
// Plane::classifyPoint does: IEEE double operations, one lane at a time or lane-wise in a vector, round
// exactly as the per-corner ones. A corner is in front when that distance rounded to float is at least the
// epsilon, behind when at most minus it, on the plane otherwise (NaN included); kFrontFrom decides this before
// the rounding, which also covers sums beyond the float range.
// A polygon is in front when a corner is in front and none behind, crossing when both occur,
// and when neither does (it has corners, so they are all on the plane) the facing test decides.
void tallyRunScalar(const RunView& run, const Plane& s, SideTally& tally) {
    const double a = s.a, b = s.b, c = s.c, d = s.d;
    const size_t packetFloats = static_cast<size_t>(3 * kLanes) * static_cast<size_t>(run.corners);
    for (int32_t g = 0; g < run.packets; ++g) {
        const float* packet = run.coordinates + static_cast<size_t>(g) * packetFloats;
        const int32_t lanes = g + 1 == run.packets ? run.lastLanes : kLanes;
        for (int32_t i = 0; i < lanes; ++i) {
            bool front = false, back = false;
            const float* corner = packet + i;
            for (int32_t k = 0; k < run.corners; ++k, corner += 3 * kLanes) {
                double sum = a * static_cast<double>(corner[0]);
                sum = sum + b * static_cast<double>(corner[kLanes]);
                sum = sum + c * static_cast<double>(corner[2 * kLanes]);
                sum = sum + d;
                front = front || sum >= kFrontFrom;
                back = back || sum <= -kFrontFrom;
            }
            if (front && back)
                ++tally[xdCrossing];
            else if (front)
                ++tally[xdInFront];
            else if (back)
                ++tally[xdInBack];
            else
                ++tally[Poly::facing(run.planes[static_cast<size_t>(g) * kLanes + static_cast<size_t>(i)], s)];
        }
    }
}

#if defined(ASE2BZM_CORNER_VECTORS)
using Doubles = double __attribute__((vector_size(8 * kLanes)));
using Masks = int64_t __attribute__((vector_size(8 * kLanes)));

// Four floats widened to double. Written element by element, this is one conversion instruction
// with AVX2 (a converted float vector is widened in halves); given back through a reference, as a
// 32-byte vector return value would depend on the instruction set.
[[gnu::always_inline]] inline void widen(const float* from, Doubles& to) {
    to = Doubles{from[0], from[1], from[2], from[3]};
}

#if defined(ASE2BZM_CORNER_AVX2)
// Whether any lane is set, in one instruction. Not forced inline: it is inlined where the caller
// has ended up inside the AVX2 kernel, and never called from the baseline one.
[[gnu::target("avx2")]] inline bool anyLaneAvx2(const Masks& lanes) {
    return _mm256_movemask_pd(reinterpret_cast<__m256d>(lanes)) != 0;
}
#endif

// The rule of tallyRunScalar, four lanes at a time.
// kCorners is the corner count when fixed at compile time, 0 when the run gives it; kAvx2 says
// the body is compiled into the AVX2 kernel.
template <bool kAvx2, int32_t kCorners>
[[gnu::always_inline]] inline void tallyPackets(const RunView& run, const Plane& s, SideTally& tally) {
    const int32_t corners = kCorners != 0 ? kCorners : run.corners;
    const Doubles a = {s.a, s.a, s.a, s.a}, b = {s.b, s.b, s.b, s.b}, c = {s.c, s.c, s.c, s.c},
                  d = {s.d, s.d, s.d, s.d};
    const Doubles from = {kFrontFrom, kFrontFrom, kFrontFrom, kFrontFrom};
    const Masks lane = {0, 1, 2, 3};
    const Masks last = lane < run.lastLanes;
    // Lanes with a corner in front, with one behind, and with both, counted (masks are -1 where
    // true: subtracting counts).
    Masks anyFront = {0, 0, 0, 0}, anyBack = {0, 0, 0, 0}, both = {0, 0, 0, 0};
    const float* at = run.coordinates;
    for (int32_t g = 0; g < run.packets; ++g) {
        Masks front = {0, 0, 0, 0}, back = {0, 0, 0, 0};
        for (int32_t k = 0; k < corners; ++k, at += 3 * kLanes) {
            Doubles x, y, z;
            widen(at, x);
            widen(at + kLanes, y);
            widen(at + 2 * kLanes, z);
            Doubles sum = a * x;
            sum = sum + b * y;
            sum = sum + c * z;
            sum = sum + d;
            front |= sum >= from;
            back |= sum <= -from;
        }
        Masks on = ~(front | back);
        if (g + 1 == run.packets) {
            front &= last;
            back &= last;
            on &= last;
        }
        anyFront -= front;
        anyBack -= back;
        both -= front & back;
        bool anyOn = false;
#if defined(ASE2BZM_CORNER_AVX2)
        if constexpr (kAvx2) anyOn = anyLaneAvx2(on);
#endif
        if constexpr (!kAvx2) anyOn = (on[0] | on[1] | on[2] | on[3]) != 0;
        if (anyOn) {
            const Plane* own = run.planes + static_cast<size_t>(g) * kLanes;
            for (int32_t i = 0; i < kLanes; ++i)
                if (on[i]) ++tally[Poly::facing(own[i], s)];
        }
    }
    for (int32_t i = 0; i < kLanes; ++i) {
        tally[xdInFront] += static_cast<int32_t>(anyFront[i] - both[i]);
        tally[xdInBack] += static_cast<int32_t>(anyBack[i] - both[i]);
        tally[xdCrossing] += static_cast<int32_t>(both[i]);
    }
}

// Triangles and quads, the most frequent polygons, get the corner loop unrolled.
template <bool kAvx2>
[[gnu::always_inline]] inline void tallyRun(const RunView& run, const Plane& s, SideTally& tally) {
    switch (run.corners) {
        case 3: tallyPackets<kAvx2, 3>(run, s, tally); break;
        case 4: tallyPackets<kAvx2, 4>(run, s, tally); break;
        default: tallyPackets<kAvx2, 0>(run, s, tally); break;
    }
}

// The same body compiled for the target's baseline instruction set and for AVX2.
#if defined(ASE2BZM_CORNER_AVX2)
[[gnu::target("avx2")]] void tallyRunAvx2(const RunView& run, const Plane& s, SideTally& tally) {
    tallyRun<true>(run, s, tally);
}
#endif

void tallyRunBaseline(const RunView& run, const Plane& s, SideTally& tally) { tallyRun<false>(run, s, tally); }
#else
void tallyRunBaseline(const RunView& run, const Plane& s, SideTally& tally) { tallyRunScalar(run, s, tally); }
#endif

using TallyFunction = void (*)(const RunView&, const Plane&, SideTally&);

TallyFunction chooseTally() {
#if defined(ASE2BZM_CORNER_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return tallyRunAvx2;
#endif
    return tallyRunBaseline;
}

}  // namespace

SideTally CornerBlock::tally(const Plane& splitter, Instructions use) const {
    static const TallyFunction best = chooseTally();
    const TallyFunction kernel = use == Instructions::Best       ? best
                                 : use == Instructions::Baseline ? tallyRunBaseline
                                                                 : tallyRunScalar;
    SideTally tally{};
    tally[xdCrossing] = cornerless_;
    const float* coordinates = coordinates_.data();
    const Plane* planes = planes_.data();
    for (const Run& r : runs_) {
        kernel({coordinates, planes, r.corners, r.packets, r.lastLanes}, splitter, tally);
        coordinates += static_cast<size_t>(r.packets) * 3 * kLanes * static_cast<size_t>(r.corners);
        planes += static_cast<size_t>(r.packets) * kLanes;
    }
    return tally;
}

}  // namespace ase2bzm
