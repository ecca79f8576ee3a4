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
    int32_t param1 = 0, param2 = 0, param3 = 0;
    std::vector<Branch> branches;

    int Read(ByteReader& f, int base, int offset, GStringList* strings) override;
    int Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) override;
    int Size() override { return 20 + 8 * count; }
    void Dump() override {}
    void RegisterStrings(GStringList* strings) override;
    void AddCorner(int, int, int, int, double, double) override {}
    int TreeSize() override;
    void InsertLines(LineList*, ZertexList*, ZertexList*) override {}
};

}  // namespace ase2bzm
