// Node5: binds a string-table text and a display class to one child.
#pragma once

#include <string>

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
    std::string text;
    bool hasText = false;

    void SetText(const std::string& t) {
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
