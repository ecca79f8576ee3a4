// Lays out the BZM file: header, pools, string table, PRIM with both trees, HAND, and the fix-ups.
#pragma once

#include <cstdio>

namespace ase2bzm {

class ZertexList;
class GStringList;
class Node;
class Collisions;

// Writes the whole file to an open stream; returns false when any write, seek or flush failed, or (with errno
// EFBIG, nothing written) when the file would not fit the 32-bit sizes and offsets it holds.
bool WriteBzm(std::FILE* out, ZertexList* vertices, ZertexList* planes, GStringList* strings, Node* root,
              Collisions* collisions);

}  // namespace ase2bzm
