// A convex polygon: its corners, its plane, its material attributes and its relation counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/APoint.h"
#include "geometry/CornerText.h"
#include "geometry/Plane.h"
#include "geometry/Side.h"

namespace ase2bzm {

class TraceLine;

class Poly {
public:
    Poly() { points.reserve(3); }  // most polygons are triangles

    // Corners in winding order, held by value; the polygon owns them.
    std::vector<APoint> points;
    Plane plane;
    int32_t materialRef = -1;
    int32_t subMaterial = -1;
    uint8_t clipper = 0;
    int32_t displayClass = 0;
    int32_t inFront = 0, inBack = 0, onFront = 0, onBack = 0, crossing = 0;

    int count() const { return static_cast<int>(points.size()); }
    void addPoint(const APoint& point);
    void computePlane();
    Side classifyPoint(const APoint& p) const { return plane.classifyPoint(p); }
    // This polygon against a plane.
    Side classifyAgainst(const Plane& splitter) const {
        return classifyCorners(points.data(), count(), plane, splitter);
    }
    // The corners of a polygon whose own plane is `own`, against `splitter`.
    static Side classifyCorners(const APoint* corners, int n, const Plane& own, const Plane& splitter);
    // The side of a polygon lying in `splitter` whose own plane is `own`: the angle of the normals.
    static Side facing(const Plane& own, const Plane& splitter);
    std::unique_ptr<Poly> copy() const;
    // Cuts this polygon by `splitter` into `front` and `back`, traced into `trace` unless it is null.
    void split(const Plane& splitter, Poly& front, Poly& back, TraceLine* trace) const;
    // The counters' line of the polygon a dump showed last. Polygons on one plane mostly have the same
    // counters, so while they do a dump copies the line instead of formatting five numbers again.
    struct LastCounters {
        static constexpr size_t kBytes = 128;  // the line of five 32-bit counters is at most 110 bytes
        int32_t values[5] = {};
        size_t size = 0;  // 0 until a line is kept
        char text[kBytes];
    };
    // The dump's lines (plane, counters, corners) appended to `line`; with `last`, the counters' line is
    // copied from it when it shows the same counters, and kept in it otherwise.
    void appendDump(TraceLine& line, LastCounters* last = nullptr) const;
    // The corners' trace lines, made on first use and shared with copies; adding a corner drops them,
    // and a new plane gets its own plane line with the same corner lines.
    const CornerText& cornerText() const;
    void dropCornerText() { cornerText_ = CornerText(); }
    // Lines made elsewhere for exactly these corners and this plane (a split piece's, from its parent's).
    void setCornerText(CornerText text) { cornerText_ = std::move(text); }

private:
    mutable CornerText cornerText_;
};

}  // namespace ase2bzm
