// Node11: valued branch table record.
#include "nodes/Node11.h"

#include "core/RunContext.h"
#include "nodes/RecordLayout.h"
#include "output/RecordIO.h"

namespace ase2bzm {

void Node11::ReadRecord(ByteReader& f, int base, int offset, GStringList*, std::vector<ChildRef>& children) {
    this->offset = offset;
    const RecordLayout& layout = *LayoutOf(type);
    const int32_t n = BeginRecord(f, base, offset, layout);
    if (n < 0) return;
    type = ReadInt(f);
    param1 = ReadInt(f);
    param2 = ReadInt(f);
    param3 = ReadInt(f);
    count = items = n;
    size = Size();
    branches.clear();
    // Sized once, before any slot address is taken: the references below point at `branch.node`
    // inside this vector, and growing it later would leave them dangling.
    branches.resize(static_cast<size_t>(n));
    children.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        Branch& branch = branches[static_cast<size_t>(i)];
        // Each entry's place comes from the layout, so the reader seeks for every one instead of
        // relying on the entries being adjacent.
        f.Seek(static_cast<int64_t>(base) + offset + layout.ColumnAt(0, n, i));
        branch.value = ReadFloat(f);
        branch.offset = ReadInt(f);
        children.push_back(ChildRef{branch.offset, &branch.node, false});
    }
}

void Node11::WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList*, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, param1);
    WriteInt(f, param2);
    WriteInt(f, param3);
    WriteInt(f, items);
    for (size_t i = 0; i < branches.size(); ++i) {
        Branch& branch = branches[i];
        // The stored offset is refreshed too, so a full dump after a write shows the new
        // positions.
        if (branch.node) branch.offset = childOffsets[i];
        // An entry without a node is written as value 0 and offset -1, even if it was read with
        // other values, for example when its child had an unknown type.
        WriteFloat(f, branch.node ? branch.value : 0.0f);
        WriteInt(f, branch.node ? branch.offset : -1);
    }
}

int Node11::DumpOne(DumpStyle style) {
    if (style == DumpStyle::Trace) return 0;
    outf("Type  11, %5d branches, params: %d, %d, %d\n", items, param1, param2, param3);
    return ChildCount();
}

void Node11::DumpBeforeChild(int i, DumpStyle) {
    const Branch& branch = branches[static_cast<size_t>(i)];
    outf("  [%8X]: value %g: ", static_cast<unsigned>(branch.offset), static_cast<double>(branch.value));
}

}  // namespace ase2bzm
