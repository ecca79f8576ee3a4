// Vertex-list node records: read column by column, written back with pool indices.
#include "nodes/VertexListNodes.h"

#include <string>

#include "output/RecordIO.h"

namespace ase2bzm {

int Node815::Read(ByteReader& f, int base, int offset, GStringList*) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, 16, "Node815")) return 1;
    type = ReadInt(f);
    param = ReadInt(f);
    vertex1 = ReadInt(f);
    vertex2 = ReadInt(f);
    spare1 = spare2 = -1;
    size = 16;
    return 1;
}

int Node815::Write(std::FILE* f, int at, ZertexList* vertices, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, param);
    WriteInt(f, WrittenIndex(vertices, vertex1));
    WriteInt(f, WrittenIndex(vertices, vertex2));
    return at;
}

int VertexListNode::Read(ByteReader& f, int base, int offset, GStringList*) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, 12, "vertex-list node")) return 1;
    const int64_t p = static_cast<int64_t>(base) + offset;
    type = ReadInt(f);
    param = ReadInt(f);
    int32_t n = ReadInt(f);
    if (n < 0 || !f.Fits(p + 12, static_cast<int64_t>(n) * 4 * (1 + valueColumns_))) {
        f.Fail("vertex-list node at PRIM offset " + std::to_string(offset) + " claims " + std::to_string(n) +
               " entries, more than the file holds");
        return 1;
    }
    items = n;
    size = Size();
    refs.assign(static_cast<size_t>(n), VertexRef{});
    for (int i = 0; i < n; ++i) {
        VertexRef& ref = refs[static_cast<size_t>(i)];
        f.Seek(p + 12 + 4 * static_cast<int64_t>(i));
        ref.vertex = ReadInt(f);
        if (valueColumns_ >= 1) {
            f.Seek(p + 12 + 4 * static_cast<int64_t>(n) + 4 * i);
            ref.value1 = ReadInt(f);
        }
        if (valueColumns_ >= 2) {
            f.Seek(p + 12 + 8 * static_cast<int64_t>(n) + 4 * i);
            ref.value2 = ReadInt(f);
        }
        ref.spare = -1;
    }
    return 1;
}

int VertexListNode::Write(std::FILE* f, int at, ZertexList* vertices, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, param);
    WriteInt(f, items);
    for (const VertexRef& ref : refs) WriteInt(f, WrittenIndex(vertices, ref.vertex));
    if (valueColumns_ >= 1)
        for (const VertexRef& ref : refs) WriteInt(f, ref.value1);
    if (valueColumns_ >= 2)
        for (const VertexRef& ref : refs) WriteInt(f, ref.value2);
    return at;
}

}  // namespace ase2bzm
