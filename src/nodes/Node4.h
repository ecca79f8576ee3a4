// Node4: a group of any number of children.
#pragma once

#include <vector>

#include "nodes/Node.h"

namespace ase2bzm {

struct ChildLink {
    int32_t offset = -1;  // recorded by the last Write or Read
    std::unique_ptr<Node> node;
};

class Node4 : public Node {
public:
    Node4() { type = 4; }
    // Releasing here, while `children` still exists, keeps a deep tree from being destroyed by
    // nested destructor calls.
    ~Node4() override { ReleaseSubtree(); }
    std::vector<ChildLink> children;

    void AddChild(std::unique_ptr<Node> child);

    // Computed from `count`, not from the vector, so code that changes `children` directly must
    // update `count` as well.
    int Size() override { return LayoutSize(count); }
    int ChildCount() override { return static_cast<int>(children.size()); }
    // The pointer goes into the vector and holds until that is resized, for example by AddChild.
    std::unique_ptr<Node>* ChildSlot(int i) override { return &children[static_cast<size_t>(i)].node; }
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings, std::vector<ChildRef>& refs) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;
    int DumpOne(DumpStyle style) override;
    void DumpBeforeChild(int i, DumpStyle style) override;
    const char* DumpInPlaceOfChild(int, DumpStyle) override { return "Null child\n"; }
};

}  // namespace ase2bzm
