// Lays out and writes the BZM file: header, pools, string table, PRIM with both trees, and HAND.
#pragma once

#include <cstdint>

namespace ase2bzm {

class ByteSink;
class ZertexList;
class GStringList;
class Node;
class Collisions;

// The file size and every offset in the file are signed 32-bit words.
constexpr int64_t kMaxBzmBytes = INT32_MAX;

// The byte counts of a file's parts, each summed in 64 bits, so that a file too large for its own
// size word is known before anything is written.
struct BzmLayout {
    int64_t vertexSection = 0;  // XYZS, header included
    int64_t planeSection = 0;   // PLAN, header included
    int64_t stringSection = 0;  // STRN, header and padding included
    int64_t treeSize = 0;       // the main tree's records
    int64_t collisionSize = 0;  // the collision tree's records
    bool hasVolumes = false;    // then PRIM holds the collision tree and a HAND section follows
    int32_t collisionId = 0;    // string id of the HAND section's name

    int64_t FileSize() const;
    bool Fits() const { return FileSize() <= kMaxBzmBytes; }
};

// Registers the collision volumes' name in the string table when there are volumes, and measures
// every part of the file; writes nothing. `treeBytes` is the bytes of the tree's records when the
// caller knows them (the conversion counts them as it makes the nodes), or -1 to sum them here.
BzmLayout PlanBzm(const ZertexList* vertices, const ZertexList* planes, GStringList* strings, Node* root,
                  const Collisions* collisions, int64_t treeBytes = -1);

// Writes the whole file to the sink in one pass from its first byte to its last, every size and offset known
// before it is written: a pipe takes the same bytes as a file. Returns the file's size, or -1 with errno set when
// a write failed or (EFBIG, nothing written) when the file would not fit the 32-bit sizes and offsets it holds.
int64_t WriteBzm(ByteSink& out, ZertexList* vertices, ZertexList* planes, GStringList* strings, Node* root,
                 Collisions* collisions, int64_t treeBytes = -1);

}  // namespace ase2bzm
