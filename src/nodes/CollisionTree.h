// The collision subtree of the PRIM data, built from the collision volumes and their plane positions.
#pragma once

#include <cstdint>
#include <memory>

namespace ase2bzm {

class ByteWriter;
class Collisions;
class Node;
class ZertexList;

// The subtree as it stands now, built from the volumes' final plane positions: a Node4 of volumes,
// each a Node4 of Node6 planes carrying their number in a Node10.
std::unique_ptr<Node> BuildTree(const Collisions& collisions);
int64_t TreeSize(const Collisions& collisions);
// Writes the subtree at `at` and returns its root's offset.
int WriteTree(const Collisions& collisions, ByteWriter& file, int at, ZertexList* vertices, ZertexList* planes);

}  // namespace ase2bzm
