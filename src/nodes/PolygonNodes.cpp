// Polygon node records with the texture-y flip, their reading and their dumps.
#include "nodes/PolygonNodes.h"

#include <cmath>
#include <string>

#include "core/GeomHelpers.h"
#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "output/RecordIO.h"

namespace ase2bzm {

void PolygonNode::AddCorner(int vertex, int spare, int colour, int, double tx, double ty) {
    if (!takesCorners_) return;
    Corner corner;
    corner.tx = tx;
    corner.ty = ty;
    corner.vertex = vertex;
    corner.spare = spare;
    if (hasThirdColumn_) corner.colour = colour;
    corners.push_back(corner);
    ++items;
}

namespace {
// The search for the largest texture y starts here, not at minus infinity: a polygon whose corners all lie
// below it (or are NaN) is mirrored about this value instead of about its own band.
constexpr double kLargestTextureYStart = -1000000000.0;
}  // namespace

int PolygonNode::Write(std::FILE* f, int at, ZertexList* vertices, ZertexList*) {
    // Texture y is mirrored inside the integer band that holds the polygon's largest y.
    double m = kLargestTextureYStart;
    for (const Corner& corner : corners)
        if (corner.ty > m) m = corner.ty;
    const double top = std::ceil(m);
    WriteInt(f, type);
    WriteInt(f, 0);
    WriteInt(f, colour);
    WriteInt(f, items);
    for (const Corner& corner : corners) {
        WriteFloat(f, corner.tx);
        WriteFloat(f, readFromFile ? corner.ty : roundToFloat(top - corner.ty));
    }
    for (const Corner& corner : corners) WriteInt(f, WrittenIndex(vertices, corner.vertex));
    if (hasThirdColumn_)
        for (const Corner& corner : corners) WriteInt(f, corner.colour);
    return at;
}

int PolygonNode::Read(ByteReader& f, int base, int offset, GStringList*) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, 16, "polygon node")) return 1;
    const int64_t p = static_cast<int64_t>(base) + offset;
    type = ReadInt(f);
    ReadInt(f);
    colour = ReadInt(f);
    int32_t n = ReadInt(f);
    const int64_t width = hasThirdColumn_ ? 16 : 12;
    if (n < 0 || !f.Fits(p + 16, static_cast<int64_t>(n) * width)) {
        f.Fail("polygon node at PRIM offset " + std::to_string(offset) + " claims " + std::to_string(n) +
               " corners, more than the file holds");
        return 1;
    }
    items = n;
    size = Size();
    readFromFile = true;
    corners.assign(static_cast<size_t>(n), Corner{});
    for (int i = 0; i < n; ++i) {
        Corner& corner = corners[static_cast<size_t>(i)];
        f.Seek(p + 16 + 8 * static_cast<int64_t>(i));
        corner.tx = ReadFloat(f);
        corner.ty = ReadFloat(f);
        f.Seek(p + 16 + 8 * static_cast<int64_t>(n) + 4 * i);
        corner.vertex = ReadInt(f);
        corner.spare = -1;
        if (hasThirdColumn_) {
            f.Seek(p + 16 + 12 * static_cast<int64_t>(n) + 4 * i);
            corner.colour = ReadInt(f);
        }
    }
    return 1;
}

void Node81F::Dump() {
    RunContext& context = run();
    if (!context.verbose || context.out == nullptr) return;
    // Every emitted polygon is dumped once or twice: it skips printf and goes out in one write.
    TraceLine line;
    line.appendText("[0x81F]: col 0x").appendHex8(static_cast<uint32_t>(colour)).appendText(", ");
    line.appendInt(items, 3).appendText(" vertices\n");
    int i = 0;
    for (const Corner& corner : corners) {
        line.appendText("[").appendInt(i++, 4).appendText("]: vtx: ").appendInt(corner.vertex, 6);
        line.appendText(", tx,ty: (").appendFixed(corner.tx, 4, 2).appendText(", ").appendFixed(corner.ty, 4, 2);
        line.appendText(")\n");
    }
    line.appendText("\n");
    line.write(context.out);
}

void Node820::Dump() {
    outf("[0x820]: col 0x%08X, %3d vertices\n", static_cast<unsigned>(colour), items);
    int i = 0;
    for (const Corner& corner : corners) {
        outf("[%4d]: vtx: %6d, col: 0x%08X, tx,ty: (%4.2f, %4.2f)\n", i++, corner.vertex,
             static_cast<unsigned>(corner.colour), corner.tx, corner.ty);
    }
    outf("\n");
}

}  // namespace ase2bzm
