// Plane node records, dumps, and the routing of line segments through the planes.
#include "nodes/PlaneNodes.h"

#include "core/GeomHelpers.h"
#include "core/RunContext.h"
#include "nodes/RecordLayout.h"
#include "output/Lines.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {

void PlaneNode::ReadRecord(ByteReader& f, int base, int offset, GStringList*, std::vector<ChildRef>& children) {
    this->offset = offset;
    const RecordLayout& layout = *LayoutOf(type);
    if (BeginRecord(f, base, offset, layout) < 0) return;
    type = ReadInt(f);
    plane = ReadInt(f);
    int32_t refs[4] = {-1, -1, -1, -1};
    for (int i = 0; i < count; ++i) refs[i] = ReadInt(f);
    size = Size();
    // Every child is created before the first of them is read.
    for (int i = 0; i < count && f.Ok(); ++i) {
        int type = PeekType(f, base, refs[i]);
        if (f.Ok()) Slot(i) = CreateNode(type, f.reportUnknownTypes);
        children.push_back(ChildRef{refs[i], &Slot(i), true});
    }
}

void PlaneNode::WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList*, ZertexList* planes) {
    WriteInt(f, type);
    WriteInt(f, WrittenIndex(planes, plane));
    for (int i = 0; i < count; ++i) WriteInt(f, childOffsets[i]);
}

int PlaneNode::DumpOne(DumpStyle style) {
    if (!dump_.traced && style == DumpStyle::Trace) return 0;
    outf("Type %3X, plane: %6d\n", static_cast<unsigned>(type), plane);
    return count;
}

const char* PlaneNode::DumpInPlaceOfChild(int i, DumpStyle) {
    static const char* const kNull[4] = {"a: NULL\n", "b: NULL\n", "c: NULL\n", "d: NULL\n"};
    return dump_.nullLines ? kNull[i] : nullptr;
}

namespace {
float splitCoordinate(float start, float end, float t) {
    return roundToFloat((static_cast<double>(end) - start) * t + start);
}

std::unique_ptr<GPLLine> piece(const GPLLine& from, float x1, float y1, float z1, float x2, float y2, float z2) {
    return GPLLine::Segment(x1, y1, z1, x2, y2, z2, from.red, from.green, from.blue);
}
}  // namespace

int PlaneNode::RouteLines(LineList& lines, ZertexList* planes, std::array<LineList, 4>& branch) {
    // A plane position that names no pool entry (a Node8 without a plane of its own) routes nothing.
    const Zertex* entry = planes ? planes->At(plane) : nullptr;
    if (entry == nullptr) return 0;
    const float pa = roundToFloat(entry->x), pb = roundToFloat(entry->y);
    const float pc = roundToFloat(entry->z), pd = roundToFloat(entry->w);
    for (int i = 0; i < lines.Count(); ++i) {
        GPLLine* line = lines.At(i);
        float t = 0;
        int code = SegmentPlane(pa, pb, pc, pd, line->x1, line->y1, line->z1, line->x2, line->y2, line->z2, &t);
        switch (code) {
            // Code 0: the ends reach both sides (or one lies on the plane) but the crossing's denominator rounds
            // to zero, so there is no point to split at; the line goes whole to the front, the one slot that all
            // four classes have.
            case 2:
            case 0:
                if (route_.front >= 0) branch[route_.front].Add(line);
                break;
            case 4:
                if (route_.inPlane >= 0) branch[route_.inPlane].Add(line);
                if (route_.inPlane2 >= 0) branch[route_.inPlane2].Add(line);
                break;
            case 3:
                if (route_.behind >= 0) branch[route_.behind].Add(line);
                break;
            default: {
                if (!route_.split) break;
                float xx = splitCoordinate(line->x1, line->x2, t);
                float xy = splitCoordinate(line->y1, line->y2, t);
                float xz = splitCoordinate(line->z1, line->z2, t);
                branch[route_.front].Add(piece(*line, line->x1, line->y1, line->z1, xx, xy, xz));
                branch[route_.behind].Add(piece(*line, xx, xy, xz, line->x2, line->y2, line->z2));
                break;
            }
        }
    }
    return count;
}

}  // namespace ase2bzm
