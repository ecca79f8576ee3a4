// Polygon plane computation, classification against a plane, copy and log dump.
#include "geometry/Poly.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/GeomHelpers.h"
#include "core/TraceFormat.h"

namespace ase2bzm {

void Poly::addPoint(const APoint& point) {
    points.push_back(point);
    cornerText_ = CornerText();
}

namespace {
Plane planeOfCorners(const std::vector<APoint>& points) {
    if (points.size() < 3) return Plane(0, 0, 0, 0);
    const APoint& p0 = points[0];
    const APoint& p1 = points[1];
    const APoint& p2 = points[2];
    float e1x = roundToFloat(static_cast<double>(p1.x) - p0.x);
    float e1y = roundToFloat(static_cast<double>(p1.y) - p0.y);
    float e1z = roundToFloat(static_cast<double>(p1.z) - p0.z);
    float e2x = roundToFloat(static_cast<double>(p2.x) - p0.x);
    float e2y = roundToFloat(static_cast<double>(p2.y) - p0.y);
    float e2z = roundToFloat(static_cast<double>(p2.z) - p0.z);
    double nx = static_cast<double>(e1y) * e2z - static_cast<double>(e1z) * e2y;
    double ny = static_cast<double>(e1z) * e2x - static_cast<double>(e1x) * e2z;
    double nz = static_cast<double>(e1x) * e2y - static_cast<double>(e1y) * e2x;
    float length = roundToFloat(std::sqrt(nx * nx + ny * ny + nz * nz));
    if (length == 0) return Plane(0, 0, 1, 0);
    float a = roundToFloat(nx / length);
    float b = roundToFloat(ny / length);
    float c = roundToFloat(nz / length);
    double sum = static_cast<double>(a) * p1.x;
    sum = sum + static_cast<double>(b) * p1.y;
    sum = sum + static_cast<double>(c) * p1.z;
    return Plane(a, b, c, roundToFloat(-sum));
}
}  // namespace

void Poly::computePlane() {
    plane = planeOfCorners(points);
    // A split piece is dumped once with the plane it was made with and then, scored, with its own at
    // every node its copies reach: the corner lines stay, the plane line is made once for the new plane.
    if (cornerText_ && !cornerText_.holdsPlane(plane)) cornerText_ = cornerText_.withPlane(plane);
}

namespace {
// The facing test is "the rounded angle of the normals is below 90 degrees". That angle is
// AcosDegrees(dot) rounded to float, where AcosDegrees(0) is 89.99999999987 (it rounds to 90.0f)
// and the floats below 90 are 7.6e-6 apart: every dot <= 0 gives 90 or more, and every dot above
// kFacingExactUpTo gives less than 89.9999. Only dots in between (the true boundary is near
// 6.66e-8) and NaN go through the exact function.
constexpr float kFacingExactUpTo = 1e-6f;

Side facingExact(float dot) {
    if (std::isnan(dot)) return xdOnEither;
    // Unit normals can give a dot a rounding step beyond +-1; that still means parallel.
    if (dot > 1) dot = 1;
    if (dot < -1) dot = -1;
    float angle = roundToFloat(AcosDegrees(dot));
    return angle < 90 ? xdOnFront : xdOnBack;
}
}  // namespace

Side Poly::facing(const Plane& own, const Plane& splitter) {
    double sum = static_cast<double>(own.a) * splitter.a;
    sum = sum + static_cast<double>(own.b) * splitter.b;
    sum = sum + static_cast<double>(own.c) * splitter.c;
    const float dot = roundToFloat(sum);
    if (dot > kFacingExactUpTo) return xdOnFront;
    if (dot <= 0) return xdOnBack;
    return facingExact(dot);
}

Side Poly::classifyCorners(const APoint* corners, int n, const Plane& own, const Plane& splitter) {
    // Counted without branches: the sides of the corners of a scene are close to random, and
    // scoring classifies every polygon of a node against every other one.
    int front = 0, back = 0, on = 0;
    for (int i = 0; i < n; ++i) {
        const Side side = splitter.classifyPoint(corners[i]);
        front += side == xdInFront;
        back += side == xdInBack;
        on += side == xdOnEither;
    }
    if (front == 0 && back == 0 && on > 0) return facing(own, splitter);
    if (front > 0 && back == 0) return xdInFront;
    if (front == 0 && back > 0) return xdInBack;
    return xdCrossing;
}

// The corners in one allocation and the formatted lines shared, not made again.
std::unique_ptr<Poly> Poly::copy() const { return std::make_unique<Poly>(*this); }

const CornerText& Poly::cornerText() const {
    if (!cornerText_) cornerText_ = CornerText(points.data(), points.size(), plane);
    return cornerText_;
}

void Poly::appendDump(TraceLine& line, LastCounters* last) const {
    const CornerText& text = cornerText();
    text.appendPlaneLine(line, plane);
    const int32_t values[5] = {inFront, inBack, onFront, onBack, crossing};
    if (last != nullptr && last->size > 0 && std::equal(values, values + 5, last->values)) {
        line.appendText({last->text, last->size});
    } else {
        const size_t start = line.size();
        line.appendText("  InFront: ").appendInt(inFront, 3).appendText(", InBack: ").appendInt(inBack, 3);
        line.appendText(", OnFront: ").appendInt(onFront, 3).appendText(", OnBack: ").appendInt(onBack, 3);
        line.appendText(", Crossing: ").appendInt(crossing, 3).appendText("\n");
        const std::string_view made = line.view().substr(start);
        if (last != nullptr && made.size() <= LastCounters::kBytes) {
            std::copy(values, values + 5, last->values);
            std::memcpy(last->text, made.data(), made.size());
            last->size = made.size();
        }
    }
    line.appendText(text.all());
}

}  // namespace ase2bzm
