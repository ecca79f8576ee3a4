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
    std::vector<ChildLink> children;

    void AddChild(std::unique_ptr<Node> child);

    int Read(ByteReader& f, int base, int offset, GStringList* strings) override;
    int Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) override;
    int Size() override { return 8 + 4 * count; }
    void Dump() override;
    void RegisterStrings(GStringList* strings) override;
    void AddCorner(int, int, int, int, double, double) override {}
    int TreeSize() override;
    void InsertLines(LineList*, ZertexList*, ZertexList*) override {}
};

}  // namespace ase2bzm
