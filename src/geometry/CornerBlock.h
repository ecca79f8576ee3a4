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
    // Polygons classified at once.
    static constexpr int32_t kLanes = 4;

    // Every non-null polygon of `list` with the plane it holds now; later changes to the list are not seen.
    explicit CornerBlock(const PolyList& list);
    // The same for a chosen set of polygons; null entries take no part.
    explicit CornerBlock(const std::vector<const Poly*>& polys);

    // Which build of the kernel runs; all give the same tally. Best: the widest the processor runs, chosen
    // once at run time (AVX2 in a build for x86 on a processor that has it, else Baseline). Baseline: the
    // compiler's vector types lowered to what the build's target always has (SSE2 on x86-64, Advanced SIMD on
    // 64-bit ARM). Scalar: one corner at a time in plain code, and what Baseline is where the compiler has no
    // vector types.
    enum class Instructions { Best, Baseline, Scalar };

    // The classification of every polygon of the block against `splitter`, exactly as
    // Poly::classifyCorners gives it, summed by side.
    SideTally tally(const Plane& splitter, Instructions use = Instructions::Best) const;

private:
    // Fills the block from a range of polygon pointers (owning or not), skipping nulls.
    template <class Polys>
    void fill(const Polys& polys);

    // Polygons are classified kLanes at a time, in packets of polygons of one corner count. A packet
    // of k corners holds, corner by corner, the kLanes x, then y, then z coordinates (12 k floats),
    // and kLanes planes for the on-plane test. Runs list the packets by corner count; the last
    // packet of a run may have fewer than kLanes polygons, and its other lanes never count.
    struct Run {
        int32_t corners;
        int32_t packets;
        int32_t lastLanes;  // polygons in the run's last packet, 1 to kLanes
    };
    std::vector<float> coordinates_;
    std::vector<Plane> planes_;
    std::vector<Run> runs_;
    // Polygons without corners lie on no side of any plane: Poly::classifyCorners calls them crossing.
    int32_t cornerless_ = 0;
};

}  // namespace ase2bzm
