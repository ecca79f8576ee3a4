// Polygon node records with the texture-y flip, their reading and their dumps.
#include "nodes/PolygonNodes.h"

#include <cmath>
#include <string>

#include "core/GeomHelpers.h"
#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "nodes/RecordLayout.h"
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

void PolygonNode::WriteRecord(ByteWriter& f, const int32_t*, ZertexList* vertices, ZertexList*) {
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
}

void PolygonNode::ReadRecord(ByteReader& f, int base, int offset, GStringList*, std::vector<ChildRef>&) {
    this->offset = offset;
    const RecordLayout& layout = *LayoutOf(type);
    const int32_t n = BeginRecord(f, base, offset, layout);
    if (n < 0) return;
    const int64_t p = static_cast<int64_t>(base) + offset;
    type = ReadInt(f);
    ReadInt(f);
    colour = ReadInt(f);
    items = n;
    size = Size();
    readFromFile = true;
    corners.assign(static_cast<size_t>(n), Corner{});
    for (int i = 0; i < n; ++i) {
        Corner& corner = corners[static_cast<size_t>(i)];
        f.Seek(p + layout.ColumnAt(0, n, i));
        corner.tx = ReadFloat(f);
        corner.ty = ReadFloat(f);
        f.Seek(p + layout.ColumnAt(1, n, i));
        corner.vertex = ReadInt(f);
        corner.spare = -1;
        if (hasThirdColumn_) {
            f.Seek(p + layout.ColumnAt(2, n, i));
            corner.colour = ReadInt(f);
        }
    }
}

int Node81F::DumpOne(DumpStyle) {
    RunContext& context = run();
    if (!context.verbose || context.out == nullptr) return 0;
    // Every emitted polygon is dumped once or twice: it skips printf and goes out in one write.
    TraceLine line;
    AppendDump(line);
    line.write(context.out);
    return 0;
}

void Node81F::AppendDump(TraceLine& line) const {
    line.appendText("[0x81F]: col 0x").appendHex8(static_cast<uint32_t>(colour)).appendText(", ");
    line.appendInt(items, 3).appendText(" vertices\n");
    int i = 0;
    for (const Corner& corner : corners) {
        line.appendText("[").appendInt(i++, 4).appendText("]: vtx: ").appendInt(corner.vertex, 6);
        line.appendText(", tx,ty: (").appendFixed(corner.tx, 4, 2).appendText(", ").appendFixed(corner.ty, 4, 2);
        line.appendText(")\n");
    }
    line.appendText("\n");
}

int Node820::DumpOne(DumpStyle) {
    outf("[0x820]: col 0x%08X, %3d vertices\n", static_cast<unsigned>(colour), items);
    int i = 0;
    for (const Corner& corner : corners) {
        outf("[%4d]: vtx: %6d, col: 0x%08X, tx,ty: (%4.2f, %4.2f)\n", i++, corner.vertex,
             static_cast<unsigned>(corner.colour), corner.tx, corner.ty);
    }
    outf("\n");
    return 0;
}

int Node821::DumpOne(DumpStyle style) {
    if (style == DumpStyle::Trace) return 0;
    outf("[0x821]: param 0x%08X, %3d vertices\n", static_cast<unsigned>(colour), items);
    int i = 0;
    for (const Corner& corner : corners)
        outf("[%4d]: vtx: %6d, value: 0x%08X, tx,ty: (%4.2f, %4.2f)\n", i++, corner.vertex,
             static_cast<unsigned>(corner.colour), corner.tx, corner.ty);
    outf("\n");
    return 0;
}

}  // namespace ase2bzm
