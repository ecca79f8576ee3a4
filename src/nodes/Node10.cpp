// Node10: integer list record.
#include "nodes/Node10.h"

#include "core/RunContext.h"
#include "nodes/RecordLayout.h"
#include "output/RecordIO.h"

namespace ase2bzm {

void Node10::ReadRecord(ByteReader& f, int base, int offset, GStringList*, std::vector<ChildRef>&) {
    this->offset = offset;
    const int32_t n = BeginRecord(f, base, offset, *LayoutOf(type));
    if (n < 0) return;
    type = ReadInt(f);
    ReadInt(f);  // the count, already checked
    // Emptied first, so that reading into a node that already holds numbers replaces them.
    values.clear();
    values.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) values.push_back(ReadInt(f));
    count = n;
    size = Size();
}

void Node10::WriteRecord(ByteWriter& f, const int32_t*, ZertexList*, ZertexList*) {
    WriteInt(f, type);
    // `count` must equal values.size(), or the record would announce a different number of words
    // than follow; AddNumber and ReadRecord keep the two in step.
    WriteInt(f, count);
    for (int32_t v : values) WriteInt(f, v);
}

int Node10::DumpOne(DumpStyle) {
    outf("Type  10, %5d numbers.\n", count);
    for (int32_t v : values) outf(" %10d, ", v);
    outf(".\n");
    return 0;
}

}  // namespace ase2bzm
