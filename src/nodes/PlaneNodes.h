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

class PlaneNode : public Node {
public:
    int32_t plane = -1;

    int Read(ByteReader& f, int base, int offset, GStringList* strings) override;
    int Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) override;
    int Size() override { return 8 + 4 * count; }
    void RegisterStrings(GStringList* strings) override;
    void AddCorner(int, int, int, int, double, double) override {}
    int TreeSize() override;
    void InsertLines(LineList* lines, ZertexList* planes, ZertexList* vertices) override;

    std::unique_ptr<Node>& Slot(int i) { return i == 0 ? a : i == 1 ? b : i == 2 ? c : d; }

protected:
    PlaneNode(int32_t typeCode, int32_t slots, LineRoute route) : route_(route) {
        type = typeCode;
        count = slots;
    }
    const char* Name() const;

private:
    LineRoute route_;
};

class Node6 : public PlaneNode {
public:
    Node6() : PlaneNode(6, 1, LineRoute{0, 0, -1, -1, false}) {}
    void Dump() override;
};

class Node8 : public PlaneNode {
public:
    Node8() : PlaneNode(8, 4, LineRoute{0, 1, 2, 3, true}) {}
    void Dump() override {}
};

class Node9 : public PlaneNode {
public:
    Node9() : PlaneNode(9, 3, LineRoute{0, 1, -1, 2, true}) {}
    void Dump() override;
};

class NodeB : public PlaneNode {
public:
    NodeB() : PlaneNode(0xB, 2, LineRoute{0, -1, -1, 1, true}) {}
    void Dump() override;
};

}  // namespace ase2bzm
