// Node4: group record, its children written first in list order.
#include "nodes/Node4.h"

#include "core/RunContext.h"
#include "output/RecordIO.h"

namespace ase2bzm {

void Node4::AddChild(std::unique_ptr<Node> child) {
    children.push_back(ChildLink{-1, std::move(child)});
    ++count;
}

int Node4::Read(ByteReader& f, int base, int offset, GStringList* strings) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, 8, "Node4")) return 1;
    type = ReadInt(f);
    int32_t n = ReadInt(f);
    if (n < 0 || !f.Fits(static_cast<int64_t>(base) + offset + 8, static_cast<int64_t>(n) * 4)) {
        f.Fail("Node4 at PRIM offset " + std::to_string(offset) + " claims " + std::to_string(n) +
               " children, more than the file holds");
        return 1;
    }
    count = n;
    size = 8 + 4 * n;
    children.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n && f.Ok(); ++i) {
        f.Seek(static_cast<int64_t>(base) + offset + 8 + 4 * static_cast<int64_t>(i));
        int32_t r = ReadInt(f);
        // An entry whose child cannot be made stays, without a node, so that count and list agree.
        children.push_back(ChildLink{r, ReadChild(f, base, r, strings)});
    }
    return 1;
}

int Node4::Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) {
    for (ChildLink& link : children) {
        if (link.node) link.offset = WriteChild(link.node.get(), f, at, vertices, planes);
    }
    WriteInt(f, type);
    WriteInt(f, count);
    for (const ChildLink& link : children) WriteInt(f, link.node ? link.offset : -1);
    return at;
}

void Node4::Dump() {
    outf("Type   4 node, %5d children\n", count);
    for (ChildLink& link : children) {
        outf("  [%8X]: ", static_cast<unsigned>(link.offset));
        if (link.node)
            link.node->Dump();
        else
            outf("Null child\n");
    }
}

void Node4::RegisterStrings(GStringList* strings) {
    for (ChildLink& link : children)
        if (link.node) link.node->RegisterStrings(strings);
}

int Node4::TreeSize() {
    int total = Size();
    for (ChildLink& link : children)
        if (link.node) total += link.node->TreeSize();
    return total;
}

}  // namespace ase2bzm
