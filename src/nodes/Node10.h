// Node10: a list of integers (the number of a collision plane).
#pragma once

#include <vector>

#include "nodes/Node.h"

namespace ase2bzm {

class Node10 : public Node {
public:
    Node10() { type = 0x10; }
    std::vector<int32_t> values;

    void AddNumber(int32_t value) {
        values.push_back(value);
        ++count;
    }

    int Read(ByteReader& f, int base, int offset, GStringList* strings) override;
    int Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) override;
    int Size() override { return 8 + 4 * count; }
    void Dump() override;
    void RegisterStrings(GStringList*) override {}
    void AddCorner(int, int, int, int, double, double) override {}
    int TreeSize() override { return Size(); }
    void InsertLines(LineList*, ZertexList*, ZertexList*) override {}
};

}  // namespace ase2bzm
