// The abstract primitive node, its whole-subtree operations, the type-code factory and the read helpers.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace ase2bzm {

class ByteReader;
class ByteWriter;
class GStringList;
class LineList;
class ZertexList;
struct RecordLayout;

// The converter's own dumps follow each class's trace rules (a Node8 prints nothing, for example);
// the full style, for viewers of a file, shows every node and every empty slot.
enum class DumpStyle { Trace, Full };

class Node;

// A child reference met while reading a record: its offset and the slot the child goes into.
// `made` says the record has already created the child (or found it cannot be made).
struct ChildRef {
    int32_t offset = -1;
    std::unique_ptr<Node>* slot = nullptr;
    bool made = false;
};

// Trees can be as deep as the input has polygons, so every operation on a whole subtree is a
// loop over an explicit stack; the classes supply only what concerns one node.
class Node {
public:
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    int32_t type = -1;
    int32_t offset = 0;  // record offset this node was last read from
    int32_t size = 0;    // own record size as read
    int32_t count = 0;
    int32_t items = 0;
    std::unique_ptr<Node> a, b, c, d;

    // Whole subtree. Reads are pre-order, writes post-order with each record at the running
    // offset; Write returns the offset of this node's own record.
    int Read(ByteReader& f, int base, int offset, GStringList* strings);
    int Write(ByteWriter& f, int at, ZertexList* vertices, ZertexList* planes);
    void Dump() { Dump(DumpStyle::Trace); }
    void Dump(DumpStyle style);
    // Makes every text of a material node in the subtree known to the table, children first.
    void RegisterStrings(GStringList* strings);
    // The bytes of the subtree's records, summed in 64 bits: a tree can outgrow a 32-bit file.
    int64_t TreeSize();
    // Routes line segments down the plane nodes, entering the ends handed to each child in the
    // vertex pool; each slot's subtree is done before the next slot's lines are pooled.
    void InsertLines(LineList* lines, ZertexList* planes, ZertexList* vertices);

    // One node.
    virtual int Size() = 0;
    virtual void AddCorner(int, int, int, int, double, double) {}
    // The child slots in record order (empty ones included).
    virtual int ChildCount() { return 0; }
    virtual std::unique_ptr<Node>* ChildSlot(int) { return nullptr; }
    // Reads the node's own record at base + offset and lists its child references in order.
    virtual void ReadRecord(ByteReader& f, int base, int offset, GStringList* strings,
                            std::vector<ChildRef>& children) = 0;
    // Writes the node's own record; `childOffsets` holds one offset per child slot, -1 for an empty one.
    virtual void WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList* vertices, ZertexList* planes) = 0;
    // Prints the node's own lines; returns how many of its child slots the dump goes on to.
    virtual int DumpOne(DumpStyle) { return 0; }
    // Printed before child slot i, and in its place when the slot is empty.
    virtual void DumpBeforeChild(int, DumpStyle) {}
    virtual const char* DumpInPlaceOfChild(int, DumpStyle) { return nullptr; }
    virtual void RegisterOwnString(GStringList*) {}
    // A node that hands the lines it receives on unchanged, without pooling them; null for others.
    virtual Node* PassesLinesTo() { return nullptr; }
    // Sorts the lines the node receives into one list per child slot; returns the number of slots
    // routed to (0: the lines stop here).
    virtual int RouteLines(LineList&, ZertexList*, std::array<LineList, 4>&) { return 0; }

protected:
    // The own record size that the layout table gives for this node's type code and n entries.
    int LayoutSize(int64_t n = 0) const;
    // Destroys the subtree below this node without recursion; destructors of classes that own
    // children outside the four slots call it first.
    void ReleaseSubtree();
};

// A new, empty node for a type code; null for 0 (silently) and for unknown codes, which are
// named on the run's output when `reportUnknown` is set.
std::unique_ptr<Node> CreateNode(int type, bool reportUnknown = true);
// The type word of the record at base + offset; 0 for the missing-child offset -1.
int PeekType(ByteReader& f, int base, int offset);

// Turns a child reference into a read node (or null), refusing cycles and shared records.
std::unique_ptr<Node> ReadChild(ByteReader& f, int base, int offset, GStringList* strings);
// Positions the reader at a record and checks that its fixed words lie inside the data, and for a
// record with entries its count and its entries too. Returns the entry count (0 without entries),
// or -1 after a failure.
int32_t BeginRecord(ByteReader& f, int base, int offset, const RecordLayout& layout);
// Checks that `length` bytes of the record at base + offset lie inside the data.
bool RecordFits(ByteReader& f, int base, int offset, int32_t type, int64_t length);
// The index a pool entry is written with; a position that names no entry is written as it is.
int32_t WrittenIndex(const ZertexList* pool, int position);

}  // namespace ase2bzm
