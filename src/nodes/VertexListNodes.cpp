// Vertex-list node records: read column by column, written back with pool indices, shown by the full dump.
#include "nodes/VertexListNodes.h"

#include "core/RunContext.h"
#include "nodes/RecordLayout.h"
#include "output/RecordIO.h"

namespace ase2bzm {

void Node815::ReadRecord(ByteReader& f, int base, int offset, GStringList*, std::vector<ChildRef>&) {
    this->offset = offset;
    // On a negative result only the offset has been set; the other fields keep what they had.
    if (BeginRecord(f, base, offset, *LayoutOf(type)) < 0) return;
    type = ReadInt(f);
    param = ReadInt(f);
    vertex1 = ReadInt(f);
    vertex2 = ReadInt(f);
    spare1 = spare2 = -1;
    size = Size();
}

// Writes four words, the 16 bytes of the segment layout. The tree's offsets are summed from Size()
// before the bytes go out, so a word added here must be added to the layout as well.
void Node815::WriteRecord(ByteWriter& f, const int32_t*, ZertexList* vertices, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, param);
    WriteInt(f, WrittenIndex(vertices, vertex1));
    WriteInt(f, WrittenIndex(vertices, vertex2));
}

int Node815::DumpOne(DumpStyle style) {
    if (style == DumpStyle::Trace) return 0;
    outf("[0x815]: param 0x%08X, vtx: %6d, %6d\n", static_cast<unsigned>(param), vertex1, vertex2);
    return 0;
}

// The file holds the entries column by column while `refs` keeps one struct per entry, so each
// value is fetched with its own seek. For a Node81E with n = 3, entry 1 is gathered from bytes 16,
// 28 and 40 of the record.
void VertexListNode::ReadRecord(ByteReader& f, int base, int offset, GStringList*, std::vector<ChildRef>&) {
    this->offset = offset;
    const RecordLayout& layout = *LayoutOf(type);
    const int32_t n = BeginRecord(f, base, offset, layout);
    if (n < 0) return;
    // Widened before adding, so the sum of base and offset cannot overflow an int.
    const int64_t p = static_cast<int64_t>(base) + offset;
    type = ReadInt(f);
    param = ReadInt(f);
    items = n;
    // Size() is computed from `items`, so the count has to be stored first.
    size = Size();
    // Replaces entries from an earlier read and leaves the values at 0 for classes without those
    // columns.
    refs.assign(static_cast<size_t>(n), VertexRef{});
    for (int i = 0; i < n; ++i) {
        VertexRef& ref = refs[static_cast<size_t>(i)];
        f.Seek(p + layout.ColumnAt(0, n, i));
        ref.vertex = ReadInt(f);
        if (valueColumns_ >= 1) {
            f.Seek(p + layout.ColumnAt(1, n, i));
            ref.value1 = ReadInt(f);
        }
        if (valueColumns_ >= 2) {
            f.Seek(p + layout.ColumnAt(2, n, i));
            ref.value2 = ReadInt(f);
        }
        // Not part of the record: it is neither read nor written.
        ref.spare = -1;
    }
}

// The count word comes from `items` but the columns from `refs`, so code that changes one must
// keep the other equal. Each column needs its own loop, as all positions precede the first value.
void VertexListNode::WriteRecord(ByteWriter& f, const int32_t*, ZertexList* vertices, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, param);
    WriteInt(f, items);
    for (const VertexRef& ref : refs) WriteInt(f, WrittenIndex(vertices, ref.vertex));
    if (valueColumns_ >= 1)
        for (const VertexRef& ref : refs) WriteInt(f, ref.value1);
    if (valueColumns_ >= 2)
        for (const VertexRef& ref : refs) WriteInt(f, ref.value2);
}

int VertexListNode::DumpOne(DumpStyle style) {
    if (style == DumpStyle::Trace) return 0;
    // The type code is printed from the node, which lets one method serve Node81B to Node81E.
    outf("[0x%03X]: param 0x%08X, %3d vertices\n", static_cast<unsigned>(type), static_cast<unsigned>(param), items);
    int i = 0;
    for (const VertexRef& ref : refs) {
        if (valueColumns_ == 0)
            outf("[%4d]: vtx: %6d\n", i, ref.vertex);
        else if (valueColumns_ == 2)
            outf("[%4d]: vtx: %6d, values: 0x%08X, 0x%08X\n", i, ref.vertex, static_cast<unsigned>(ref.value1),
                 static_cast<unsigned>(ref.value2));
        else
            outf("[%4d]: vtx: %6d, value: 0x%08X\n", i, ref.vertex, static_cast<unsigned>(ref.value1));
        ++i;
    }
    outf("\n");
    return 0;
}

}  // namespace ase2bzm
