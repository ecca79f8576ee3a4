// Node5: binds a string-table text and a display class to one child.
#pragma once

#include <string_view>

#include "nodes/Node.h"

namespace ase2bzm {

class TraceLine;

class Node5 : public Node {
public:
    Node5() {
        type = 5;
        count = 1;
    }
    int32_t kind = 0;  // 1 string only, 4 class only, 5 both
    int32_t stringid = 0;
    int32_t classid = 3;
    // The string table's text, not a copy: every polygon of a material names the same one, and a
    // name can be long. Whoever sets it keeps the text alive as long as the node (the table
    // outlives the tree it was built or read with).
    std::string_view text;
    bool hasText = false;

    void SetText(std::string_view t) {
        text = t;
        hasText = true;
    }

    int Size() override;
    int ChildCount() override { return 1; }
    std::unique_ptr<Node>* ChildSlot(int) override { return &a; }
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                    std::vector<ChildRef>& children) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;
    int DumpOne(DumpStyle style) override;
    // The node's own dump line, appended to `line`: what DumpOne prints.
    void AppendDump(TraceLine& line) const;
    void RegisterOwnString(GStringList* strings) override;
    Node* PassesLinesTo() override { return a.get(); }
};

}  // namespace ase2bzm
