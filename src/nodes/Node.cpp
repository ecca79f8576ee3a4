// The type-code factory, the walks over whole subtrees and the helpers the node classes share for reading.
#include "nodes/Node.h"

#include <string>

#include "core/RunContext.h"
#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PostOrder.h"
#include "nodes/PolygonNodes.h"
#include "nodes/RecordLayout.h"
#include "nodes/TreeWriter.h"
#include "nodes/VertexListNodes.h"
#include "output/Lines.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {

namespace {

// Moves the node's children to the end of `out`, asking for each to be fetched into the cache on
// the way: a tree's nodes lie far apart in memory, and the release takes them from the end, so all
// but the last child wait there while their later siblings' subtrees go.
void TakeChildren(Node& node, std::vector<std::unique_ptr<Node>>& out) {
    auto take = [&out](std::unique_ptr<Node>& slot) {
        if (!slot) return;
        __builtin_prefetch(slot.get());
        // Moving the pointer out leaves the slot null, so the node's own destructor finds nothing
        // left there to destroy.
        out.push_back(std::move(slot));
    };
    // For a class whose ChildSlot hands out a to d, such as the plane nodes, the first loop has
    // already emptied those slots and the second one skips them.
    for (int i = 0; i < node.ChildCount(); ++i) take(*node.ChildSlot(i));
    for (std::unique_ptr<Node>* slot : {&node.a, &node.b, &node.c, &node.d}) take(*slot);
}

}  // namespace

// The derived part is already gone here, so ChildCount() resolves to the base version, gives 0,
// and just a to d are released. A class that keeps children in its own vector must therefore call
// ReleaseSubtree in its own destructor, while its overrides still apply.
Node::~Node() { ReleaseSubtree(); }

void Node::ReleaseSubtree() {
    std::vector<std::unique_ptr<Node>> pending;
    TakeChildren(*this, pending);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        // The children must move to the list before `node` goes out of scope. Otherwise its
        // destructor would start a nested release, and a deep tree would use up the call stack.
        TakeChildren(*node, pending);
    }  // each node dies childless
}

int Node::LayoutSize(int64_t n) const { return static_cast<int>(LayoutOf(type)->Size(n)); }

int64_t Node::TreeSize() {
    int64_t total = 0;
    VisitPostOrder(
        *this, [&](Node& n) { total += n.Size(); }, [] {});
    return total;
}

int Node::Write(ByteWriter& f, int at, ZertexList* vertices, ZertexList* planes) {
    return TreeWriter(f, vertices, planes).Write(*this, at);
}

// Node5 stores the id it gets in `stringid`, and its WriteRecord emits that field as it stands, so
// a tree built in memory needs this pass before Write.
void Node::RegisterStrings(GStringList* strings) {
    VisitPostOrder(
        *this, [&](Node& n) { n.RegisterOwnString(strings); }, [] {});
}

void Node::Dump(DumpStyle style) {
    struct Frame {
        Node* node;
        int next;
        int shown;  // child slots the dump goes on to
    };
    // DumpOne runs while the frame is being made, so a node's own lines come out before those of
    // its children.
    std::vector<Frame> stack{Frame{this, 0, DumpOne(style)}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.shown) {
            stack.pop_back();
            continue;
        }
        Node* node = top.node;
        // The index advances before the child is pushed, because push_back can move the frames and
        // leave `top` dangling.
        const int i = top.next++;
        node->DumpBeforeChild(i, style);
        if (Node* child = node->ChildSlot(i)->get()) {
            stack.push_back(Frame{child, 0, child->DumpOne(style)});
        } else if (const char* text = node->DumpInPlaceOfChild(i, style)) {
            outText(text);
        }
    }
}

void Node::InsertLines(LineList* lines, ZertexList* planes, ZertexList* vertices) {
    if (lines == nullptr) return;
    struct Frame {
        Node* node;
        std::array<LineList, 4> branches;
        int routed;
        int next;
    };
    std::vector<Frame> stack;
    // Routes `in` at once: it may lie in the frame below, which a push can move.
    auto enter = [&](Node* node, LineList& in) {
        while (Node* on = node->PassesLinesTo()) node = on;
        std::array<LineList, 4> branches;
        // A Node5 without a child passes lines to null, so the loop above stops at it and the base
        // RouteLines returns 0: the lines end there.
        const int routed = node->RouteLines(in, planes, branches);
        if (routed > 0) stack.push_back(Frame{node, std::move(branches), routed, 0});
    };
    enter(this, *lines);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.routed) {
            stack.pop_back();
            continue;
        }
        const int i = top.next++;
        LineList& branch = top.branches[static_cast<size_t>(i)];
        Node* child = top.node->ChildSlot(i)->get();
        if (branch.Count() == 0 || child == nullptr) continue;
        branch.AddVertices(vertices);
        // `top` and `branch` may dangle once this returns, so nothing after it in the round may
        // use them.
        enter(child, branch);
    }
}

int Node::Read(ByteReader& f, int base, int offset, GStringList* strings) {
    struct Frame {
        std::vector<ChildRef> children;
        size_t next = 0;
    };
    std::vector<Frame> stack(1);
    // The root is not given to EnterRecord here; ReadChild does that before it calls Read.
    ReadRecord(f, base, offset, strings, stack.back().children);
    while (!stack.empty() && f.Ok()) {
        Frame& top = stack.back();
        if (top.next == top.children.size()) {
            stack.pop_back();
            continue;
        }
        // Copied, not referenced, since the push below can move the frame. The slot pointer inside
        // stays good because it points into the node, whose child storage must not be resized
        // until the walk is over.
        const ChildRef ref = top.children[top.next++];
        std::unique_ptr<Node>& slot = *ref.slot;
        if (!ref.made) {
            const int type = PeekType(f, base, ref.offset);
            if (!f.Ok()) break;
            slot = CreateNode(type, f.reportUnknownTypes);
        }
        // A null slot (type 0 or unknown) has nothing to read. When EnterRecord refuses the
        // position, the created node stays in its slot with its record unread, and the walk goes
        // on with the next sibling.
        if (!slot || !f.EnterRecord(static_cast<int64_t>(base) + ref.offset)) continue;
        Frame frame;
        slot->ReadRecord(f, base, ref.offset, strings, frame.children);
        stack.push_back(std::move(frame));
    }
    // The result is 1 even after a failure, which leaves a partly read tree; callers learn of it
    // from f.Ok().
    return 1;
}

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

// A failed seek gives 0 as well, the same as a missing child, so callers check f.Ok() to tell the
// two apart.
int PeekType(ByteReader& f, int base, int offset) {
    if (offset == -1) return 0;
    if (!f.Seek(static_cast<int64_t>(base) + offset)) return 0;
    return ReadInt(f);
}

std::unique_ptr<Node> ReadChild(ByteReader& f, int base, int offset, GStringList* strings) {
    int type = PeekType(f, base, offset);
    if (!f.Ok()) return nullptr;
    std::unique_ptr<Node> node = CreateNode(type, f.reportUnknownTypes);
    if (node && f.EnterRecord(static_cast<int64_t>(base) + offset)) node->Read(f, base, offset, strings);
    return node;
}

bool RecordFits(ByteReader& f, int base, int offset, int32_t type, int64_t length) {
    if (!f.Ok()) return false;
    const int64_t position = static_cast<int64_t>(base) + offset;
    // With 100 bytes of data, position 96 leaves 4, position 100 leaves 0 and goes on to
    // FitProblem, and position 104 gives -1, which is reported as outside the data.
    const int64_t left = position >= 0 && position <= f.Size() ? f.Size() - position : -1;
    const std::string problem = left < 0 ? std::string(TypeName(type)) + " record at PRIM offset " +
                                               std::to_string(offset) + " lies outside the data"
                                         : FitProblem(type, offset, length, left);
    if (!problem.empty()) {
        f.Fail(problem);
        return false;
    }
    return f.Seek(position);
}

int32_t BeginRecord(ByteReader& f, int base, int offset, const RecordLayout& layout) {
    // The fixed words are checked first, so that the count word read below is known to lie inside
    // the data.
    if (!RecordFits(f, base, offset, layout.type, layout.fixed)) return -1;
    if (!layout.HasEntries()) return 0;
    const int64_t position = static_cast<int64_t>(base) + offset;
    f.Seek(position + layout.countAt);
    const int32_t n = ReadInt(f);
    // The count is checked against the bytes left before it is returned, since callers size their
    // vectors by it.
    const std::string problem = CountProblem(layout, offset, n, f.Size() - position);
    if (!problem.empty()) {
        f.Fail(problem);
        return -1;
    }
    // Back to the record's start, because callers read the type word and the other fixed words
    // again from there.
    f.Seek(position);
    return n;
}

// If the entry at position 7 has index 3, then 3 is written; with a null pool it is 7 itself.
int32_t WrittenIndex(const ZertexList* pool, int position) {
    const Zertex* z = pool ? pool->At(position) : nullptr;
    return z ? z->index : position;
}

}  // namespace ase2bzm
