// The abstract primitive node, its eight operations, the type-code factory and the read helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace ase2bzm {

class ByteReader;
class GStringList;
class LineList;
class ZertexList;

class Node {
public:
    Node() = default;
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    int32_t type = -1;
    int32_t offset = 0;  // record offset this node was last read from
    int32_t size = 0;    // own record size as read
    int32_t count = 0;
    int32_t items = 0;
    std::unique_ptr<Node> a, b, c, d;

    // The eight operations, in their fixed slot order.
    virtual int Read(ByteReader& f, int base, int offset, GStringList* strings) = 0;
    virtual int Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) = 0;
    virtual int Size() = 0;
    virtual void Dump() = 0;
    virtual void RegisterStrings(GStringList* strings) = 0;
    virtual void AddCorner(int vertex, int spare, int colour, int extra, double tx, double ty) = 0;
    virtual int TreeSize() = 0;
    virtual void InsertLines(LineList* lines, ZertexList* planes, ZertexList* vertices) = 0;
};

// A new, empty node for a type code; null for 0 (silently) and for unknown codes, which are
// named on the run's output when `reportUnknown` is set.
std::unique_ptr<Node> CreateNode(int type, bool reportUnknown = true);
// The type word of the record at base + offset; 0 for the missing-child offset -1.
int PeekType(ByteReader& f, int base, int offset);

// Turns a child reference into a read node (or null), refusing cycles and shared records.
std::unique_ptr<Node> ReadChild(ByteReader& f, int base, int offset, GStringList* strings);
// Positions the reader at a record and checks that `length` bytes of it lie inside the file.
bool BeginRecord(ByteReader& f, int base, int offset, int64_t length, const char* what);
// The index a pool entry is written with; a position that names no entry is written as it is.
int32_t WrittenIndex(const ZertexList* pool, int position);
// Writes a child's subtree at `at` when present; returns its record offset (-1 when absent)
// and advances `at` behind it.
int32_t WriteChild(Node* child, std::FILE* f, int& at, ZertexList* vertices, ZertexList* planes);

}  // namespace ase2bzm
