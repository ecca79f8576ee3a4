// Node10: integer list record.
#include "nodes/Node10.h"

#include "core/RunContext.h"
#include "output/RecordIO.h"

namespace ase2bzm {

int Node10::Read(ByteReader& f, int base, int offset, GStringList*) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, 8, "Node10")) return 1;
    type = ReadInt(f);
    int32_t n = ReadInt(f);
    if (n < 0 || !f.Fits(static_cast<int64_t>(base) + offset + 8, static_cast<int64_t>(n) * 4)) {
        f.Fail("Node10 at PRIM offset " + std::to_string(offset) + " claims " + std::to_string(n) +
               " numbers, more than the file holds");
        return 1;
    }
    values.clear();
    values.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) values.push_back(ReadInt(f));
    count = n;
    size = Size();
    return 1;
}

int Node10::Write(std::FILE* f, int at, ZertexList*, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, count);
    for (int32_t v : values) WriteInt(f, v);
    return at;
}

void Node10::Dump() {
    outf("Type  10, %5d numbers.\n", count);
    for (int32_t v : values) outf(" %10d, ", v);
    outf(".\n");
}

}  // namespace ase2bzm
