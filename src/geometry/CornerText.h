// The trace lines of a polygon's corners and plane, formatted once and shared by the polygon's copies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/APoint.h"
#include "geometry/Plane.h"

namespace ase2bzm {

class TraceLine;

// A polygon is traced at every BSP node its copies reach, and a copy has its parent's corners:
// their lines are the same bytes each time.
class CornerText {
public:
    CornerText(const std::vector<APoint>& corners, const Plane& plane);

    // Every corner's line, in corner order.
    std::string_view all() const { return lines_; }
    std::string_view corner(int i) const;
    // The plane line for `plane`: the stored one when the bits match, else freshly formatted.
    void appendPlaneLine(TraceLine& line, const Plane& plane) const;

    static void formatCorner(TraceLine& line, const APoint& p);
    static void formatPlane(TraceLine& line, const Plane& plane);

private:
    std::string lines_;
    std::vector<uint32_t> ends_;  // where each corner's line ends in lines_
    Plane plane_;
    std::string planeLine_;
};

}  // namespace ase2bzm
