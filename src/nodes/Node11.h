// Node11: a table of children, each paired with a real value; only ever read from files.
#pragma once

#include <vector>

#include "nodes/Node.h"

namespace ase2bzm {

struct Branch {
    float value = 0;
    int32_t offset = -1;
    std::unique_ptr<Node> node;
};

class Node11 : public Node {
public:
    Node11() { type = 0x11; }
    ~Node11() override { ReleaseSubtree(); }
    int32_t param1 = 0, param2 = 0, param3 = 0;
    std::vector<Branch> branches;

    int Size() override { return LayoutSize(count); }
    int ChildCount() override { return static_cast<int>(branches.size()); }
    std::unique_ptr<Node>* ChildSlot(int i) override { return &branches[static_cast<size_t>(i)].node; }
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                    std::vector<ChildRef>& children) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;
    // Only the full dump shows the table: the converter's own dump prints nothing for it.
    int DumpOne(DumpStyle style) override;
    void DumpBeforeChild(int i, DumpStyle style) override;
    const char* DumpInPlaceOfChild(int, DumpStyle) override { return "Null child\n"; }
};

}  // namespace ase2bzm
