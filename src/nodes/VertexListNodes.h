// The vertex-list nodes Node815 and Node81B to Node81E, which only readers of the format fill.
#pragma once

#include <vector>

#include "nodes/Node.h"

namespace ase2bzm {

class Node815 : public Node {
public:
    Node815() { type = 0x815; }
    int32_t param = 0;
    int32_t vertex1 = 0, vertex2 = 0;
    int32_t spare1 = -1, spare2 = -1;

    int Size() override { return LayoutSize(); }
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                    std::vector<ChildRef>& children) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;
    // Only the full dump shows it: the converter's own dump prints nothing for it.
    int DumpOne(DumpStyle style) override;
};

struct VertexRef {
    int32_t vertex = 0;
    int32_t value1 = 0;  // Node81C/Node81D `value`, Node81E `value1`
    int32_t value2 = 0;  // Node81E only
    int32_t spare = -1;
};

// Records: type, param, n, n vertex indices, then `valueColumns` further columns of n words.
class VertexListNode : public Node {
public:
    int32_t param = 0;
    std::vector<VertexRef> refs;

    int Size() override { return LayoutSize(items); }
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                    std::vector<ChildRef>& children) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;
    // Only the full dump shows it: the converter's own dump prints nothing for it.
    int DumpOne(DumpStyle style) override;

protected:
    VertexListNode(int32_t typeCode, int valueColumns) : valueColumns_(valueColumns) { type = typeCode; }

private:
    int valueColumns_;
};

class Node81B : public VertexListNode {
public:
    Node81B() : VertexListNode(0x81B, 0) {}
};

class Node81C : public VertexListNode {
public:
    Node81C() : VertexListNode(0x81C, 1) {}
};

class Node81D : public VertexListNode {
public:
    Node81D() : VertexListNode(0x81D, 1) {}
};

class Node81E : public VertexListNode {
public:
    Node81E() : VertexListNode(0x81E, 2) {}
};

}  // namespace ase2bzm
