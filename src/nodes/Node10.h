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

    int Size() override { return LayoutSize(count); }
    void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                    std::vector<ChildRef>& children) override;
    void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) override;
    int DumpOne(DumpStyle style) override;
};

}  // namespace ase2bzm
