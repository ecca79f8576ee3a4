// Plane node records, dumps, and the routing of line segments through the planes.
#include "nodes/PlaneNodes.h"

#include <string>

#include "core/GeomHelpers.h"
#include "core/RunContext.h"
#include "output/Lines.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {

const char* PlaneNode::Name() const {
    switch (type) {
        case 6: return "Node6";
        case 8: return "Node8";
        case 9: return "Node9";
        default: return "NodeB";
    }
}

int PlaneNode::Read(ByteReader& f, int base, int offset, GStringList* strings) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, Size(), Name())) return 1;
    type = ReadInt(f);
    plane = ReadInt(f);
    int32_t refs[4] = {-1, -1, -1, -1};
    for (int i = 0; i < count; ++i) refs[i] = ReadInt(f);
    size = Size();
    for (int i = 0; i < count && f.Ok(); ++i) {
        int type = PeekType(f, base, refs[i]);
        if (f.Ok()) Slot(i) = CreateNode(type, f.reportUnknownTypes);
    }
    for (int i = 0; i < count && f.Ok(); ++i) {
        if (!Slot(i)) continue;
        if (f.EnterRecord(static_cast<int64_t>(base) + refs[i])) {
            Slot(i)->Read(f, base, refs[i], strings);
            f.LeaveRecord();
        }
    }
    return 1;
}

int PlaneNode::Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) {
    int32_t refs[4] = {-1, -1, -1, -1};
    for (int i = 0; i < count; ++i) refs[i] = WriteChild(Slot(i).get(), f, at, vertices, planes);
    WriteInt(f, type);
    WriteInt(f, WrittenIndex(planes, plane));
    for (int i = 0; i < count; ++i) WriteInt(f, refs[i]);
    return at;
}

void PlaneNode::RegisterStrings(GStringList* strings) {
    for (int i = 0; i < count; ++i)
        if (Slot(i)) Slot(i)->RegisterStrings(strings);
}

int PlaneNode::TreeSize() {
    int total = Size();
    for (int i = 0; i < count; ++i)
        if (Slot(i)) total += Slot(i)->TreeSize();
    return total;
}

namespace {
float splitCoordinate(float start, float end, float t) {
    return roundToFloat((static_cast<double>(end) - start) * t + start);
}

std::unique_ptr<GPLLine> piece(const GPLLine& from, float x1, float y1, float z1, float x2, float y2, float z2) {
    return GPLLine::Segment(x1, y1, z1, x2, y2, z2, from.red, from.green, from.blue);
}
}  // namespace

void PlaneNode::InsertLines(LineList* lines, ZertexList* planes, ZertexList* vertices) {
    LineList branch[4];
    if (lines == nullptr) return;
    // A plane position that names no pool entry (a Node8 without a plane of its own) routes nothing.
    const Zertex* entry = planes ? planes->At(plane) : nullptr;
    if (entry == nullptr) return;
    const float pa = roundToFloat(entry->x), pb = roundToFloat(entry->y);
    const float pc = roundToFloat(entry->z), pd = roundToFloat(entry->w);
    for (int i = 0; i < lines->Count(); ++i) {
        GPLLine* line = lines->At(i);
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
    for (int i = 0; i < count; ++i) {
        if (branch[i].Count() == 0 || !Slot(i)) continue;
        branch[i].AddVertices(vertices);
        Slot(i)->InsertLines(&branch[i], planes, vertices);
    }
}

void Node6::Dump() {
    outf("Type   6, plane: %6d\n", plane);
    if (a) a->Dump();
}

void Node9::Dump() {
    outf("Type   9, plane: %6d\n", plane);
    if (a) a->Dump(); else outf("a: NULL\n");
    if (b) b->Dump(); else outf("b: NULL\n");
    if (c) c->Dump(); else outf("c: NULL\n");
}

void NodeB::Dump() {
    outf("Type   B, plane: %6d\n", plane);
    if (a) a->Dump();
    if (b) b->Dump();
}

}  // namespace ase2bzm
