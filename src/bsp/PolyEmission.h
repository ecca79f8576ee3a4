// Emission of a polygon list as polygon nodes, and the plane pool entry of a list's plane.
#pragma once

#include <memory>

namespace ase2bzm {

class Cupboard;
class GStringList;
class Node;
class PolyList;
class ZertexList;

// Emission as primitive nodes: null, a Node5 for one polygon, a Node4 for more.
std::unique_ptr<Node> CreateBZM(const PolyList& list, ZertexList* vertices, ZertexList* planes, GStringList* strings,
                                const Cupboard* cupboard);
// The plane pool position of the list's first polygon's plane, recomputed first; -1 when there is
// no polygon, no pool or no usable plane.
int planeIndex(PolyList& list, ZertexList* planes);

}  // namespace ase2bzm
