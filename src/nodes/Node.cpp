// The type-code factory, type peeking and the helpers the node classes share for reading and writing.
#include "nodes/Node.h"

#include <string>

#include "core/RunContext.h"
#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "nodes/VertexListNodes.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {

std::unique_ptr<Node> CreateNode(int type, bool reportUnknown) {
    switch (type) {
        case 0x0: return nullptr;
        case 0x4: return std::make_unique<Node4>();
        case 0x5: return std::make_unique<Node5>();
        case 0x6: return std::make_unique<Node6>();
        case 0x8: return std::make_unique<Node8>();
        case 0x9: return std::make_unique<Node9>();
        case 0xB: return std::make_unique<NodeB>();
        case 0x10: return std::make_unique<Node10>();
        case 0x11: return std::make_unique<Node11>();
        case 0x815: return std::make_unique<Node815>();
        case 0x81B: return std::make_unique<Node81B>();
        case 0x81C: return std::make_unique<Node81C>();
        case 0x81D: return std::make_unique<Node81D>();
        case 0x81E: return std::make_unique<Node81E>();
        case 0x81F: return std::make_unique<Node81F>();
        case 0x820: return std::make_unique<Node820>();
        case 0x821: return std::make_unique<Node821>();
        default:
            if (reportUnknown) outf("Unknown type: %3X\n", static_cast<unsigned>(type));
            return nullptr;
    }
}

int PeekType(ByteReader& f, int base, int offset) {
    if (offset == -1) return 0;
    if (!f.Seek(static_cast<int64_t>(base) + offset)) return 0;
    return ReadInt(f);
}

std::unique_ptr<Node> ReadChild(ByteReader& f, int base, int offset, GStringList* strings) {
    int type = PeekType(f, base, offset);
    if (!f.Ok()) return nullptr;
    std::unique_ptr<Node> node = CreateNode(type, f.reportUnknownTypes);
    if (node && f.EnterRecord(static_cast<int64_t>(base) + offset)) {
        node->Read(f, base, offset, strings);
        f.LeaveRecord();
    }
    return node;
}

bool BeginRecord(ByteReader& f, int base, int offset, int64_t length, const char* what) {
    int64_t position = static_cast<int64_t>(base) + offset;
    if (!f.Ok()) return false;
    if (!f.Fits(position, length)) {
        f.Fail(std::string(what) + " record at PRIM offset " + std::to_string(offset) + " needs " +
               std::to_string(length) + " bytes, past the end of the file");
        return false;
    }
    return f.Seek(position);
}

int32_t WrittenIndex(const ZertexList* pool, int position) {
    const Zertex* z = pool ? pool->At(position) : nullptr;
    return z ? z->index : position;
}

int32_t WriteChild(Node* child, std::FILE* f, int& at, ZertexList* vertices, ZertexList* planes) {
    if (child == nullptr) return -1;
    int32_t where = child->Write(f, at, vertices, planes);
    at = where + child->Size();
    return where;
}

}  // namespace ase2bzm
