// The BSP plane nodes Node6, Node8, Node9 and NodeB: a plane pool position and up to four children.
#pragma once

#include "nodes/Node.h"

namespace ase2bzm {

// What a plane node does with one line, by the code SegmentPlane gives for it.
struct LineRoute {
    int front;     // slot (0..3 for a..d) for codes 2 and 0, -1 to drop
    int inPlane;   // slot for code 4, -1 to drop
    int inPlane2;  // a second slot for code 4 (Node8), -1 for none
    int behind;    // slot for code 3, -1 to drop
    bool split;    // code 1: piece 1 to `front`, piece 2 to `behind`; dropped otherwise
};

// How a plane node's dump shows its slots: which print "a: NULL" and the like when empty, and
// whether the converter's own dump shows the node at all.
struct PlaneDump {
    bool traced;     // false: the converter's dump prints nothing for the node and stops there
    bool nullLines;  // empty slots print a NULL line
};

class PlaneNode : public Node {
public:
    int32_t plane = -1;

    int Size() override { return LayoutSize(); }
    int ChildCount() override { return count; }
    std::unique_ptr<Node>* ChildSlot(int i) override { return &Slot(i); }
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                    std::vector<ChildRef>& children) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;
    int DumpOne(DumpStyle style) override;
    const char* DumpInPlaceOfChild(int i, DumpStyle style) override;
    int RouteLines(LineList& lines, ZertexList* planes, std::array<LineList, 4>& branches) override;

    std::unique_ptr<Node>& Slot(int i) { return i == 0 ? a : i == 1 ? b : i == 2 ? c : d; }

protected:
    PlaneNode(int32_t typeCode, int32_t slots, LineRoute route, PlaneDump dump) : route_(route), dump_(dump) {
        type = typeCode;
        count = slots;
    }

private:
    LineRoute route_;
    PlaneDump dump_;
};

class Node6 : public PlaneNode {
public:
    Node6() : PlaneNode(6, 1, LineRoute{0, 0, -1, -1, false}, PlaneDump{true, false}) {}
};

// The converter's dump leaves a Node8 out entirely; the full dump shows it like a Node9.
class Node8 : public PlaneNode {
public:
    Node8() : PlaneNode(8, 4, LineRoute{0, 1, 2, 3, true}, PlaneDump{false, true}) {}
};

class Node9 : public PlaneNode {
public:
    Node9() : PlaneNode(9, 3, LineRoute{0, 1, -1, 2, true}, PlaneDump{true, true}) {}
};

class NodeB : public PlaneNode {
public:
    NodeB() : PlaneNode(0xB, 2, LineRoute{0, -1, -1, 1, true}, PlaneDump{true, false}) {}
};

}  // namespace ase2bzm
