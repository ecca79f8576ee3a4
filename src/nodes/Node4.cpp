// Node4: group record, its children written first in list order.
#include "nodes/Node4.h"

#include "core/RunContext.h"
#include "nodes/RecordLayout.h"
#include "output/RecordIO.h"

namespace ase2bzm {

// A null child is accepted and still counts as an entry; it is written as -1.
void Node4::AddChild(std::unique_ptr<Node> child) {
    children.push_back(ChildLink{-1, std::move(child)});
    ++count;
}

void Node4::ReadRecord(ByteReader& f, int base, int offset, GStringList*, std::vector<ChildRef>& refs) {
    this->offset = offset;
    const RecordLayout& layout = *LayoutOf(type);
    const int32_t n = BeginRecord(f, base, offset, layout);
    if (n < 0) return;
    type = ReadInt(f);
    count = n;
    size = Size();
    // An entry whose child cannot be made stays, without a node, so that count and list agree.
    children.clear();
    // The vector gets its final size before the loop takes the address of each `link.node`; adding
    // elements afterwards would invalidate the slots the reader fills.
    children.resize(static_cast<size_t>(n));
    refs.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        ChildLink& link = children[static_cast<size_t>(i)];
        f.Seek(static_cast<int64_t>(base) + offset + layout.EntryChildAt(n, i));
        link.offset = ReadInt(f);
        refs.push_back(ChildRef{link.offset, &link.node, false});
    }
}

void Node4::WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList*, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, count);
    for (size_t i = 0; i < children.size(); ++i) {
        ChildLink& link = children[i];
        // An entry without a node keeps the offset it was read with, although -1 is written for
        // it, so the dump can still show where the child was.
        if (link.node) link.offset = childOffsets[i];
        WriteInt(f, link.node ? link.offset : -1);
    }
}

int Node4::DumpOne(DumpStyle) {
    outf("Type   4 node, %5d children\n", count);
    // The dump visits the vector's entries, while the line above prints `count`; AddChild and
    // ReadRecord keep them equal.
    return ChildCount();
}

void Node4::DumpBeforeChild(int i, DumpStyle) {
    outf("  [%8X]: ", static_cast<unsigned>(children[static_cast<size_t>(i)].offset));
}

}  // namespace ase2bzm
