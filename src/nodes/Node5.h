// Node5: binds a string-table text and a display class to one child.
#pragma once

#include <string_view>

#include "nodes/Node.h"

namespace ase2bzm {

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

    int Read(ByteReader& f, int base, int offset, GStringList* strings) override;
    int Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) override;
    int Size() override;
    void Dump() override;
    void RegisterStrings(GStringList* strings) override;
    void AddCorner(int, int, int, int, double, double) override {}
    int TreeSize() override { return Size() + (a ? a->TreeSize() : 0); }
    void InsertLines(LineList* lines, ZertexList* planes, ZertexList* vertices) override {
        if (a) a->InsertLines(lines, planes, vertices);
    }
};

}  // namespace ase2bzm
