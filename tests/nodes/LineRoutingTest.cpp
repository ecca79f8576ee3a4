// Tests of the routing of line segments through the plane nodes and the vertices it adds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/NodeSupport.h"
#include "nodes/PlaneNodes.h"
#include "output/Lines.h"
#include "output/ZertexList.h"

namespace ase2bzm {
namespace {

using test::planeNode;

// Sends line segments through small trees of plane nodes and checks which child slot each segment
// or piece reaches. InsertLines compares the lines with the node's plane from the pool, splits
// those that cross it, puts the ends in the vertex pool and hands the results to the children.
// Recorder leaves sit in the slots and copy what arrives, so that the tests can compare segments
// and vertex positions afterwards. Segments are compared exactly, so a coordinate that is off by
// one rounding step fails.
struct Seg {
    float x1, y1, z1, x2, y2, z2;
    // Floats 0 and -0 compare equal, so the sign of a computed zero does not matter to these
    // tests.
    bool operator==(const Seg& o) const {
        return x1 == o.x1 && y1 == o.y1 && z1 == o.z1 && x2 == o.x2 && y2 == o.y2 && z2 == o.z2;
    }
};

// gtest uses this operator to show the segments when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Seg& s) {
    return os << "(" << s.x1 << "," << s.y1 << "," << s.z1 << ")-(" << s.x2 << "," << s.y2 << "," << s.z2 << ")";
}

// Holds values rather than a pointer to the line, so a check does not depend on how long the
// routed line lives.
struct Received {
    Seg seg;
    int vertex1, vertex2;
    float red, green, blue;
};

// A leaf that keeps a copy of every line handed to it.
class Recorder : public Node {
public:
    std::vector<Received> lines;
    // Counted apart from the lines, because being handed an empty list would otherwise look the
    // same as not being called.
    int calls = 0;

    std::vector<Seg> segs() const {
        std::vector<Seg> out;
        for (const Received& r : lines) out.push_back(r.seg);
        return out;
    }

    // The recorder has no record of its own: it takes no bytes, and reading and writing do
    // nothing.
    int Size() override { return 0; }
    void ReadRecord(ByteReader&, int, int, GStringList*, std::vector<ChildRef>&) override {}
    void WriteRecord(ByteWriter&, const int32_t*, ZertexList*, ZertexList*) override {}
    // Copies the lines, leaves the four output lists untouched and returns 0, so it adds nothing
    // to be routed further.
    int RouteLines(LineList& list, ZertexList*, std::array<LineList, 4>&) override {
        ++calls;
        for (int i = 0; i < list.Count(); ++i) {
            const GPLLine* l = list.At(i);
            lines.push_back(
                {{l->x1, l->y1, l->z1, l->x2, l->y2, l->z2}, l->vertex1, l->vertex2, l->red, l->green, l->blue});
        }
        return 0;
    }
};

// The vertex indices are not set here; they get their values when the ends are pooled, by
// AddVertices or during routing. The default colour has three different parts, so swapped channels
// would show.
std::unique_ptr<GPLLine> makeLine(const Seg& s, float red = 0.75f, float green = 0.5f, float blue = 1.0f) {
    auto l = std::make_unique<GPLLine>();
    l->x1 = s.x1;
    l->y1 = s.y1;
    l->z1 = s.z1;
    l->x2 = s.x2;
    l->y2 = s.y2;
    l->z2 = s.z2;
    l->red = red;
    l->green = green;
    l->blue = blue;
    return l;
}

// Fills every used slot with a recorder and returns them in slot order.
std::vector<Recorder*> withRecorders(PlaneNode& n) {
    std::vector<Recorder*> out;
    for (int i = 0; i < n.count; ++i) {
        auto r = std::make_unique<Recorder>();
        // The pointer is taken before the move, since the slot owns the recorder afterwards. It
        // stays valid as long as the node lives.
        out.push_back(r.get());
        n.Slot(i) = std::move(r);
    }
    return out;
}

// At 2^60 neighbouring doubles are 256 apart, so adding 1 changes nothing. For the plane x + y - z
// = 0 the point (2^60, 1, 2^60) therefore gives (2^60 + 1) - 2^60 = 0 instead of 1.
const float k2p60 = std::ldexp(1.0f, 60);
// Against z = 0 (plane pool position 0) unless said otherwise.
const Seg kFront{0, 0, 1, 1, 0, 2};
const Seg kBehind{0, 0, -1, 1, 0, -2};
const Seg kInPlane{0, 0, 0, 1, 0, 0};
const Seg kCrossing{0, 0, 1, 0, 0, -1};
const Seg kPiece1{0, 0, 1, 0, 0, 0};
const Seg kPiece2{0, 0, 0, 0, 0, -1};
// Against (1, 1, -1, 0) (position 1): the first end evaluates to 0, the second to 1, and the
// denominator cancels to 0, so SegmentPlane gives code 0.
const Seg kNoCrossing{k2p60, 1, k2p60, 0, 1, 0};

// The arguments of Add are the constant, then the x, y and z factors. The order of the calls fixes
// the pool positions the tests use as plane numbers: 0 is z = 0 and 1 is x + y - z = 0.
struct ZPlanes {
    ZertexList planes;
    ZPlanes() {
        planes.Add(0, 0, 0, 1);
        planes.Add(0, 1, 1, -1);
    }
};

// The first slot takes lines in front and those without a crossing, in each of the four classes.
// In-plane lines go to a in type 6, to b in type 9, to both b and c in type 8, and are dropped by
// type 0xB. Lines behind go to the last slot, except that type 6 has no slot for them. A crossing
// line is cut in two for the first and last slots; type 6 drops it whole.
TEST(LineRouting, EveryCodeGoesToItsSlotInEveryClass) {
    using Slots = std::vector<std::vector<Seg>>;  // what slots a, b, c, d receive
    struct Case {
        const char* line;
        Seg seg;
        int plane;
        int code;
        Slots expected;
    } cases[] = {
        {"front", kFront, 0, 6, {{kFront}}},
        {"front", kFront, 0, 9, {{kFront}, {}, {}}},
        {"front", kFront, 0, 0xB, {{kFront}, {}}},
        {"front", kFront, 0, 8, {{kFront}, {}, {}, {}}},
        {"no crossing", kNoCrossing, 1, 6, {{kNoCrossing}}},
        {"no crossing", kNoCrossing, 1, 9, {{kNoCrossing}, {}, {}}},
        {"no crossing", kNoCrossing, 1, 0xB, {{kNoCrossing}, {}}},
        {"no crossing", kNoCrossing, 1, 8, {{kNoCrossing}, {}, {}, {}}},
        {"in plane", kInPlane, 0, 6, {{kInPlane}}},
        {"in plane", kInPlane, 0, 9, {{}, {kInPlane}, {}}},
        {"in plane", kInPlane, 0, 0xB, {{}, {}}},
        {"in plane", kInPlane, 0, 8, {{}, {kInPlane}, {kInPlane}, {}}},
        {"behind", kBehind, 0, 6, {{}}},
        {"behind", kBehind, 0, 9, {{}, {}, {kBehind}}},
        {"behind", kBehind, 0, 0xB, {{}, {kBehind}}},
        {"behind", kBehind, 0, 8, {{}, {}, {}, {kBehind}}},
        {"crossing", kCrossing, 0, 6, {{}}},
        {"crossing", kCrossing, 0, 9, {{kPiece1}, {}, {kPiece2}}},
        {"crossing", kCrossing, 0, 0xB, {{kPiece1}, {kPiece2}}},
        {"crossing", kCrossing, 0, 8, {{kPiece1}, {}, {}, {kPiece2}}},
    };
    for (const Case& c : cases) {
        // Fresh pools for each case keep earlier vertices out of the result.
        ZPlanes p;
        ZertexList vertices;
        auto node = planeNode(c.code, c.plane);
        std::vector<Recorder*> slots = withRecorders(*node);
        LineList lines;
        lines.Add(makeLine(c.seg));
        node->InsertLines(&lines, &p.planes, &vertices);
        ASSERT_EQ(slots.size(), c.expected.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i]->segs(), c.expected[i]) << c.line << " through type " << c.code << " slot " << i;
            // A slot that gets no lines must not be called at all, not even with an empty list.
            EXPECT_EQ(slots[i]->calls, c.expected[i].empty() ? 0 : 1) << c.line << " type " << c.code;
        }
    }
}

TEST(LineRouting, NodeBSplitsAtZEqualsZeroAndPoolsTheCrossingPoint) {
    ZPlanes p;
    ZertexList vertices;
    LineList lines;
    lines.Add(makeLine(kCrossing, 0.25f, 0.5f, 0.125f));
    lines.AddVertices(&vertices);  // as the driver does first: (0,0,1) at 0, (0,0,-1) at 1
    auto node = planeNode(0xB, 0);
    auto slots = withRecorders(*node);
    node->InsertLines(&lines, &p.planes, &vertices);

    // The ends were pooled beforehand and are found again, so routing adds just the crossing
    // point, at 2. Both pieces refer to it: the first runs from 0 to 2, the second from 2 to 1.
    ASSERT_EQ(vertices.Count(), 3);
    const Zertex* x = vertices.At(2);
    EXPECT_EQ(x->w, 0.0);
    EXPECT_EQ(x->x, 0.0);
    EXPECT_EQ(x->y, 0.0);
    EXPECT_EQ(x->z, 0.0);
    ASSERT_EQ(slots[0]->lines.size(), 1u);
    ASSERT_EQ(slots[1]->lines.size(), 1u);
    const Received& front = slots[0]->lines[0];
    const Received& back = slots[1]->lines[0];
    EXPECT_EQ(front.seg, kPiece1);
    EXPECT_EQ(back.seg, kPiece2);
    EXPECT_EQ(front.vertex1, 0);
    EXPECT_EQ(front.vertex2, 2);
    EXPECT_EQ(back.vertex1, 2);
    EXPECT_EQ(back.vertex2, 1);
    // Both pieces carry the colour of the line they came from.
    for (const Received* r : {&front, &back}) {
        EXPECT_EQ(r->red, 0.25f);
        EXPECT_EQ(r->green, 0.5f);
        EXPECT_EQ(r->blue, 0.125f);
    }
}

TEST(LineRouting, PieceFromTheFirstEndGoesFrontEvenWhenItLiesBehind) {
    ZPlanes p;
    ZertexList vertices;
    LineList lines;
    // The pieces are dealt out by their order along the line, not by side. The first half, from z
    // = -1 to 0, lies behind the plane and still goes to slot a.
    lines.Add(makeLine({0, 0, -1, 0, 0, 1}));
    auto node = planeNode(0xB, 0);
    auto slots = withRecorders(*node);
    node->InsertLines(&lines, &p.planes, &vertices);
    EXPECT_EQ(slots[0]->segs(), std::vector<Seg>({{0, 0, -1, 0, 0, 0}}));
    EXPECT_EQ(slots[1]->segs(), std::vector<Seg>({{0, 0, 0, 0, 0, 1}}));
}

TEST(LineRouting, TouchingEndGivesAZeroLengthPiece) {
    ZPlanes p;
    ZertexList vertices;
    LineList lines;
    // An end that lies on the plane counts as a crossing. The line is still cut in two, and the
    // piece on the side of that end shrinks to a point whose two vertex indices are equal.
    lines.Add(makeLine({0, 0, 0, 0, 0, 5}));  // t = 0
    lines.Add(makeLine({0, 0, 5, 0, 0, 0}));  // t = 1
    lines.AddVertices(&vertices);
    auto node = planeNode(0xB, 0);
    auto slots = withRecorders(*node);
    node->InsertLines(&lines, &p.planes, &vertices);
    EXPECT_EQ(slots[0]->segs(), std::vector<Seg>({{0, 0, 0, 0, 0, 0}, {0, 0, 5, 0, 0, 0}}));
    EXPECT_EQ(slots[1]->segs(), std::vector<Seg>({{0, 0, 0, 0, 0, 5}, {0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(slots[0]->lines[0].vertex1, slots[0]->lines[0].vertex2);
    // Four pieces use just (0, 0, 0) and (0, 0, 5), since equal points share one pool entry.
    EXPECT_EQ(vertices.Count(), 2);  // the crossing points are the line ends themselves
}

TEST(LineRouting, SplitPointIsEvaluatedInDoubleAndRoundedOnce) {
    // Against z = 0 the line from z = 1 to z = -2 crosses at t = float(1/3).
    ZPlanes p;
    ZertexList vertices;
    LineList lines;
    lines.Add(makeLine({0, 0, 1, 3, 0, -2}));
    auto node = planeNode(9, 0);
    auto slots = withRecorders(*node);
    node->InsertLines(&lines, &p.planes, &vertices);
    // t = float(1/3) = (2^25 + 1) / 3 * 2^-25, so 3t = 1 + 2^-25 exactly: x = 3t rounds to 1, and
    // z = -3t + 1 is -2^-25 (a float product first would have given 1 and then 0).
    const float x = 1.0f;
    const float z = -std::ldexp(1.0f, -25);
    ASSERT_EQ(slots[0]->lines.size(), 1u);
    ASSERT_EQ(slots[2]->lines.size(), 1u);
    // The rounded point sits 2^-25 below the plane. Both pieces use this same point, so no gap
    // opens between them.
    EXPECT_EQ(slots[0]->lines[0].seg, (Seg{0, 0, 1, x, 0, z}));
    EXPECT_EQ(slots[2]->lines[0].seg, (Seg{x, 0, z, 3, 0, -2}));
}

// In each case the slot the line is meant for is empty: b for type 0xB, a for type 6, b for type
// 9, b and c for type 8. If the ends were pooled before that check, the pool would gain points
// that no child ever received.
TEST(LineRouting, LinesForEmptySlotsAreDroppedBeforeTheirEndsArePooled) {
    ZPlanes p;
    struct Case {
        int code;
        int filledSlot;  // the one slot given a child; the line is meant for another
        Seg seg;
    } cases[] = {
        {0xB, 0, kBehind},
        {6, -1, kFront},
        {9, 0, kInPlane},
        {8, 3, kInPlane},
    };
    for (const Case& c : cases) {
        ZertexList vertices;
        auto node = planeNode(c.code, 0);
        Recorder* r = nullptr;
        // A negative slot number leaves the node without any child.
        if (c.filledSlot >= 0) {
            auto rec = std::make_unique<Recorder>();
            r = rec.get();
            node->Slot(c.filledSlot) = std::move(rec);
        }
        LineList lines;
        lines.Add(makeLine(c.seg));
        node->InsertLines(&lines, &p.planes, &vertices);
        EXPECT_EQ(vertices.Count(), 0) << c.code;
        if (r) {
            EXPECT_EQ(r->calls, 0) << c.code;
        }
    }
    // With the slot filled the same line's ends enter the pool.
    ZertexList vertices;
    auto node = planeNode(0xB, 0);
    auto slots = withRecorders(*node);
    LineList lines;
    lines.Add(makeLine(kBehind));
    node->InsertLines(&lines, &p.planes, &vertices);
    EXPECT_EQ(vertices.Count(), 2);
    EXPECT_EQ(slots[1]->lines.size(), 1u);
}

// The pool holds planes 0 and 1, so 2 is the first position beyond it. Type 8 with four filled
// slots is used, so a line that slipped through would have somewhere to go.
TEST(LineRouting, NothingIsHandedOnWithoutLinesOrWithoutAPoolPlane) {
    ZPlanes p;
    struct Case {
        const char* what;
        int plane;
        bool nullList;
        bool emptyList;
    } cases[] = {
        {"no line list", 0, true, false},
        {"empty line list", 0, false, true},
        {"plane -1", -1, false, false},
        {"plane beyond the pool", 2, false, false},
    };
    for (const Case& c : cases) {
        ZertexList vertices;
        auto node = planeNode(8, c.plane);
        auto slots = withRecorders(*node);
        LineList lines;
        if (!c.emptyList) lines.Add(makeLine(kFront));
        node->InsertLines(c.nullList ? nullptr : &lines, &p.planes, &vertices);
        EXPECT_EQ(vertices.Count(), 0) << c.what;
        for (Recorder* r : slots) EXPECT_EQ(r->calls, 0) << c.what;
    }
}

// A Node5 has no plane to test against and hands the line on unchanged to its child. A Node4 ends
// the routing, so the recorder in its list is not called.
TEST(LineRouting, MaterialNodesPassLinesOnAndGroupsStopThem) {
    ZPlanes p;
    ZertexList vertices;
    Node6 six;
    six.plane = 0;
    auto material = std::make_unique<Node5>();
    auto rec = std::make_unique<Recorder>();
    Recorder* reached = rec.get();
    material->a = std::move(rec);
    six.a = std::move(material);

    auto grouped = std::make_unique<Node4>();
    auto rec2 = std::make_unique<Recorder>();
    Recorder* stopped = rec2.get();
    grouped->AddChild(std::move(rec2));
    NodeB split;
    split.plane = 0;
    split.a = std::move(grouped);

    LineList lines;
    lines.Add(makeLine(kFront));
    six.InsertLines(&lines, &p.planes, &vertices);
    split.InsertLines(&lines, &p.planes, &vertices);
    EXPECT_EQ(reached->segs(), std::vector<Seg>({kFront}));
    EXPECT_EQ(stopped->calls, 0);
}

// Root NodeB on z = 0 over a NodeB on x = -0.5; nothing is in the vertex pool beforehand, so
// the positions show that each slot's subtree is routed before the next slot's ends are pooled.
TEST(LineRouting, NestedPlanesPoolPointsDepthFirst) {
    ZertexList planes, vertices;
    planes.Add(0, 0, 0, 1);    // z = 0
    planes.Add(0.5, 1, 0, 0);  // x + 0.5 = 0
    NodeB root;
    root.plane = 0;
    auto inner = planeNode(0xB, 1);
    auto innerSlots = withRecorders(*inner);
    root.a = std::move(inner);
    auto back = std::make_unique<Recorder>();
    Recorder* rootBack = back.get();
    root.b = std::move(back);

    LineList lines;
    lines.Add(makeLine({-1, 0, 1, 1, 0, -1}));  // crosses z = 0 at the origin
    lines.Add(makeLine({2, 0, -1, 3, 0, -1}));  // wholly behind
    root.InsertLines(&lines, &planes, &vertices);

    ASSERT_EQ(innerSlots[0]->lines.size(), 1u);
    ASSERT_EQ(innerSlots[1]->lines.size(), 1u);
    EXPECT_EQ(innerSlots[0]->lines[0].seg, (Seg{-1, 0, 1, -0.5f, 0, 0.5f}));
    EXPECT_EQ(innerSlots[1]->lines[0].seg, (Seg{-0.5f, 0, 0.5f, 0, 0, 0}));
    EXPECT_EQ(rootBack->segs(), std::vector<Seg>({{0, 0, 0, 1, 0, -1}, {2, 0, -1, 3, 0, -1}}));

    // Slot a pools (-1, 0, 1) and the origin as 0 and 1, then its subtree adds (-0.5, 0, 0.5) as
    // 2. Slot b comes after that, finds the origin again and adds its other three ends as 3 to 5.
    // Pooling both slots before descending would have put the inner point last, at 5.
    const double expected[][3] = {{-1, 0, 1}, {0, 0, 0}, {-0.5, 0, 0.5}, {1, 0, -1}, {2, 0, -1}, {3, 0, -1}};
    ASSERT_EQ(vertices.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices.At(i)->x, expected[i][0]) << i;
        EXPECT_EQ(vertices.At(i)->y, expected[i][1]) << i;
        EXPECT_EQ(vertices.At(i)->z, expected[i][2]) << i;
    }
    // The cut made by the inner node is shared by its two pieces, and the second one ends at the
    // origin pooled earlier by the root.
    EXPECT_EQ(innerSlots[0]->lines[0].vertex2, 2);
    EXPECT_EQ(innerSlots[1]->lines[0].vertex1, 2);
    EXPECT_EQ(innerSlots[1]->lines[0].vertex2, 1);
    EXPECT_EQ(rootBack->lines[1].vertex1, 4);
    EXPECT_EQ(rootBack->lines[1].vertex2, 5);
}

}  // namespace
}  // namespace ase2bzm
