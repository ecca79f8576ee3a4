// Formatting of the corner and plane lines of a polygon's trace dump.
#include "geometry/CornerText.h"

#include <cstring>

#include "core/TraceFormat.h"

namespace ase2bzm {

void CornerText::formatCorner(TraceLine& line, const APoint& p) {
    line.appendText("    (").appendFixed(p.x, 8, 3).appendText(", ").appendFixed(p.y, 8, 3).appendText(", ");
    line.appendFixed(p.z, 8, 3).appendText(") tx(").appendFixed(p.u, 8, 5).appendText(", ").appendFixed(p.v, 8, 5);
    line.appendText("), (").appendFixed(p.r, 8, 6).appendText(", ").appendFixed(p.g, 8, 6).appendText(", ");
    line.appendFixed(p.b, 8, 6).appendText(")\n");
}

void CornerText::formatPlane(TraceLine& line, const Plane& plane) {
    line.appendText("  Plane (").appendFixed(plane.a, 11, 3).appendText(", ").appendFixed(plane.b, 11, 3);
    line.appendText(", ").appendFixed(plane.c, 11, 3).appendText(") ").appendFixed(plane.d, 11, 3).appendText("\n");
}

CornerText::CornerText(const std::vector<APoint>& corners, const Plane& plane) : plane_(plane) {
    TraceLine line;
    ends_.reserve(corners.size());
    for (const APoint& p : corners) {
        formatCorner(line, p);
        ends_.push_back(static_cast<uint32_t>(line.size()));
    }
    lines_ = line.view();
    line.clear();
    formatPlane(line, plane);
    planeLine_ = line.view();
}

std::string_view CornerText::corner(int i) const {
    const uint32_t begin = i == 0 ? 0 : ends_[static_cast<size_t>(i) - 1];
    return std::string_view(lines_).substr(begin, ends_[static_cast<size_t>(i)] - begin);
}

void CornerText::appendPlaneLine(TraceLine& line, const Plane& plane) const {
    // Bits, not values: -0 and 0, or two NaNs, print differently.
    if (std::memcmp(&plane, &plane_, sizeof plane) == 0)
        line.appendText(planeLine_);
    else
        formatPlane(line, plane);
}

}  // namespace ase2bzm
