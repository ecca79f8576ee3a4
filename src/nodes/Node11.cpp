// Node11: valued branch table record.
#include "nodes/Node11.h"

#include "output/RecordIO.h"

namespace ase2bzm {

int Node11::Read(ByteReader& f, int base, int offset, GStringList* strings) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, 20, "Node11")) return 1;
    type = ReadInt(f);
    param1 = ReadInt(f);
    param2 = ReadInt(f);
    param3 = ReadInt(f);
    int32_t n = ReadInt(f);
    if (n < 0 || !f.Fits(static_cast<int64_t>(base) + offset + 20, static_cast<int64_t>(n) * 8)) {
        f.Fail("Node11 at PRIM offset " + std::to_string(offset) + " claims " + std::to_string(n) +
               " branches, more than the file holds");
        return 1;
    }
    count = items = n;
    size = Size();
    branches.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n && f.Ok(); ++i) {
        f.Seek(static_cast<int64_t>(base) + offset + 20 + 8 * static_cast<int64_t>(i));
        Branch branch;
        branch.value = ReadFloat(f);
        branch.offset = ReadInt(f);
        branch.node = ReadChild(f, base, branch.offset, strings);
        branches.push_back(std::move(branch));
    }
    return 1;
}

int Node11::Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) {
    for (Branch& branch : branches)
        if (branch.node) branch.offset = WriteChild(branch.node.get(), f, at, vertices, planes);
    WriteInt(f, type);
    WriteInt(f, param1);
    WriteInt(f, param2);
    WriteInt(f, param3);
    WriteInt(f, items);
    for (const Branch& branch : branches) {
        WriteFloat(f, branch.node ? branch.value : 0.0f);
        WriteInt(f, branch.node ? branch.offset : -1);
    }
    return at;
}

void Node11::RegisterStrings(GStringList* strings) {
    for (Branch& branch : branches)
        if (branch.node) branch.node->RegisterStrings(strings);
}

int Node11::TreeSize() {
    int total = Size();
    for (Branch& branch : branches)
        if (branch.node) total += branch.node->TreeSize();
    return total;
}

}  // namespace ase2bzm
