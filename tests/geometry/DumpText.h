// The log's polygon dumps written with printf from their field formats, for tests that pin whole traces.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "geometry/APoint.h"
#include "geometry/Plane.h"

namespace ase2bzm::test {

inline std::string cornerDump(const APoint& p) {
    char line[256];
    std::snprintf(line, sizeof line, "    (%8.3f, %8.3f, %8.3f) tx(%8.5f, %8.5f), (%8.6f, %8.6f, %8.6f)\n", p.x, p.y,
                  p.z, p.u, p.v, p.r, p.g, p.b);
    return line;
}

struct DumpCounters {
    int inFront = 0, inBack = 0, onFront = 0, onBack = 0, crossing = 0;
};

// A polygon's dump: its plane and counters lines, then each corner.
inline std::string polyDump(const Plane& plane, const DumpCounters& c, const std::vector<APoint>& corners) {
    char head[512];
    std::snprintf(head, sizeof head,
                  "  Plane (%11.3f, %11.3f, %11.3f) %11.3f\n"
                  "  InFront: %3d, InBack: %3d, OnFront: %3d, OnBack: %3d, Crossing: %3d\n",
                  plane.a, plane.b, plane.c, plane.d, c.inFront, c.inBack, c.onFront, c.onBack, c.crossing);
    std::string text = head;
    for (const APoint& corner : corners) text += cornerDump(corner);
    return text;
}

}  // namespace ase2bzm::test
