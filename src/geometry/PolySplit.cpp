// Cutting a polygon by a plane into a front and a back piece, traced edge by edge to the log.
#include "core/RunContext.h"
#include "geometry/Poly.h"

namespace ase2bzm {

namespace {
const char* splitSideName(Side s) {
    switch (s) {
        case xdInBack: return "xdInBack";
        case xdInFront: return "xdInFront";
        case xdOnEither: return "xdONeither";
        default: return "?";
    }
}
}  // namespace

void Poly::split(const Plane& splitter, Poly& front, Poly& back) const {
    for (Poly* piece : {&front, &back}) {
        piece->clipper = clipper;
        piece->materialRef = materialRef;
        piece->subMaterial = subMaterial;
        piece->displayClass = displayClass;
        piece->inFront = piece->inBack = piece->onFront = piece->onBack = piece->crossing = 0;
    }
    logf("Splitting polygon of %d points...\n", count());
    dump();
    logf("------------------\n");
    const int n = count();
    for (int i = 0; i < n; ++i) {
        int nextIndex = i + 1 == n ? 0 : i + 1;
        const APoint& cur = points[i];
        const APoint& next = points[nextIndex];
        logf("Points %3d & %4d:\n", i, nextIndex);
        cur.dump();
        next.dump();
        Side side1 = splitter.classifyPoint(cur);
        Side side2 = splitter.classifyPoint(next);
        logf("Side1: %d (%s)\nSide2: %d (%s)\n", side1, splitSideName(side1), side2, splitSideName(side2));
        if (side1 == xdInBack && side2 == xdInFront) {
            logf("Crossing back to front, adding to inback & adding crossing point.\n");
            back.addPoint(cur);
            if (auto x = splitter.intersectSegment(cur, next)) {
                front.addPoint(*x);
                back.addPoint(*x);
            }
        } else if (side1 == xdInBack && side2 == xdInBack) {
            logf("Segment all on back, adding to inback.\n");
            back.addPoint(cur);
        } else if (side1 == xdInFront && side2 == xdInFront) {
            logf("Segment all on front, adding to infront.\n");
            front.addPoint(cur);
        } else if (side1 == xdInFront && side2 == xdInBack) {
            logf("Crossing front to back, adding to infront & adding crossing point.\n");
            front.addPoint(cur);
            if (auto x = splitter.intersectSegment(cur, next)) {
                front.addPoint(*x);
                back.addPoint(*x);
            }
        } else if (side1 == xdInBack && side2 == xdOnEither) {
            logf("Back to On, adding to inback.\n");
            back.addPoint(cur);
        } else if (side1 == xdInFront && side2 == xdOnEither) {
            logf("Front to On, adding to infront.\n");
            front.addPoint(cur);
        } else if (side1 == xdOnEither && side2 == xdInBack) {
            logf("On to Back, adding to both.\n");
            front.addPoint(cur);
            back.addPoint(cur);
        } else if (side1 == xdOnEither && side2 == xdInFront) {
            logf("On to Front, adding to both.\n");
            front.addPoint(cur);
            back.addPoint(cur);
        } else {
            logf("On to On, adding to both.\n");
            front.addPoint(cur);
            back.addPoint(cur);
        }
    }
}

}  // namespace ase2bzm
