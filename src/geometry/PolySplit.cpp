// Cutting a polygon by a plane into a front and a back piece, traced edge by edge.
#include "core/TraceFormat.h"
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

// What an edge does with its start corner and its crossing point, by the sides of its two ends.
struct EdgeRule {
    const char* trace;
    bool startToFront, startToBack;  // the start corner; a corner is met as the start of its own edge only
    bool crossing;                   // the crossing point to both pieces, after the start corner
};

// A point's side as a row or column of kEdgeRules; a point is only ever in front, behind or on.
constexpr int kInFrontSlot = 0, kInBackSlot = 1, kOnSlot = 2;
int edgeSlot(Side s) { return s == xdInFront ? kInFrontSlot : s == xdInBack ? kInBackSlot : kOnSlot; }

// [start][end], rows and columns in front, behind, on.
constexpr EdgeRule kEdgeRules[3][3] = {
    {
        {"Segment all on front, adding to infront.\n", true, false, false},
        {"Crossing front to back, adding to infront & adding crossing point.\n", true, false, true},
        {"Front to On, adding to infront.\n", true, false, false},
    },
    {
        {"Crossing back to front, adding to inback & adding crossing point.\n", false, true, true},
        {"Segment all on back, adding to inback.\n", false, true, false},
        {"Back to On, adding to inback.\n", false, true, false},
    },
    {
        {"On to Front, adding to both.\n", true, true, false},
        {"On to Back, adding to both.\n", true, true, false},
        {"On to On, adding to both.\n", true, true, false},
    },
};
}  // namespace

void Poly::split(const Plane& splitter, Poly& front, Poly& back, TraceLine* trace) const {
    for (Poly* piece : {&front, &back}) {
        piece->clipper = clipper;
        piece->materialRef = materialRef;
        piece->subMaterial = subMaterial;
        piece->displayClass = displayClass;
        piece->inFront = piece->inBack = piece->onFront = piece->onBack = piece->crossing = 0;
    }
    // With a trace the pieces get their corner lines here: a corner of this polygon keeps its line,
    // and a crossing point, which both pieces get, is formatted once. Pieces that come with corners
    // of their own make their lines when first dumped.
    CornerText::Builder frontLines, backLines;
    TraceLine crossingLine;
    const CornerText* text = trace != nullptr ? &cornerText() : nullptr;
    const bool piecesLines = text != nullptr && front.points.empty() && back.points.empty();
    if (piecesLines) {
        // Every corner and a crossing point on each edge, at most.
        frontLines.reserve(2 * points.size());
        backLines.reserve(2 * points.size());
    }
    auto addCorner = [&](Poly& piece, CornerText::Builder& lines, int i) {
        piece.addPoint(points[i]);
        if (piecesLines) lines.addLine(text->corner(i));
    };
    auto addCrossing = [&](const APoint& from, const APoint& to) {
        const auto x = splitter.intersectSegment(from, to);
        if (!x) return;
        front.addPoint(*x);
        back.addPoint(*x);
        if (!piecesLines) return;
        crossingLine.clear();
        CornerText::formatCorner(crossingLine, *x);
        frontLines.addLine(crossingLine.view());
        backLines.addLine(crossingLine.view());
    };
    const int n = count();
    if (trace != nullptr) {
        TraceLine& line = *trace;
        line.appendText("Splitting polygon of ").appendInt(n).appendText(" points...\n");
        appendDump(line);
        line.appendText("------------------\n");
    }
    for (int i = 0; i < n; ++i) {
        int nextIndex = i + 1 == n ? 0 : i + 1;
        const APoint& cur = points[i];
        const APoint& next = points[nextIndex];
        Side side1 = splitter.classifyPoint(cur);
        Side side2 = splitter.classifyPoint(next);
        const EdgeRule& rule = kEdgeRules[edgeSlot(side1)][edgeSlot(side2)];
        if (trace != nullptr) {
            TraceLine& line = *trace;
            line.appendText("Points ").appendInt(i, 3).appendText(" & ").appendInt(nextIndex, 4).appendText(":\n");
            line.appendText(text->corner(i)).appendText(text->corner(nextIndex));
            line.appendText("Side1: ").appendInt(side1).appendText(" (").appendText(splitSideName(side1));
            line.appendText(")\nSide2: ").appendInt(side2).appendText(" (").appendText(splitSideName(side2));
            line.appendText(")\n").appendText(rule.trace);
        }
        if (rule.startToFront) addCorner(front, frontLines, i);
        if (rule.startToBack) addCorner(back, backLines, i);
        if (rule.crossing) addCrossing(cur, next);
    }
    // Last: adding a corner drops a polygon's lines.
    if (piecesLines) {
        front.setCornerText(frontLines.finish(front.plane));
        back.setCornerText(backLines.finish(back.plane));
    }
}

}  // namespace ase2bzm
