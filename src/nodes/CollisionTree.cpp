// The collision subtree of the PRIM data, built from the collision volumes.
#include "nodes/CollisionTree.h"

#include "nodes/Node10.h"
#include "nodes/Node4.h"
#include "nodes/PlaneNodes.h"
#include "output/Coll.h"

namespace ase2bzm {

// Builds bottom up, each node moved into its parent, so the returned root owns the whole tree. Two
// volumes of six planes give 27 nodes: the root, 2 volumes, 12 planes and 12 numbers. Without
// volumes the root has no children.
std::unique_ptr<Node> BuildTree(const Collisions& collisions) {
    auto root = std::make_unique<Node4>();
    for (int volumeIndex = 0; volumeIndex < collisions.Count(); ++volumeIndex) {
        const Volume& volume = collisions.At(volumeIndex);
        auto v = std::make_unique<Node4>();
        for (int i = 0; i < volume.Count(); ++i) {
            const VolumePlane& p = volume.At(i);
            auto n = std::make_unique<Node10>();
            n->AddNumber(p.number);
            auto s = std::make_unique<Node6>();
            s->plane = p.plane;
            s->a = std::move(n);
            v->AddChild(std::move(s));
        }
        root->AddChild(std::move(v));
    }
    return root;
}

// Builds a tree just to measure it. WriteTree builds another, so the two agree only while the
// collisions stay unchanged between the calls.
int64_t TreeSize(const Collisions& collisions) { return BuildTree(collisions)->TreeSize(); }

int WriteTree(const Collisions& collisions, ByteWriter& file, int at, ZertexList* vertices, ZertexList* planes) {
    return BuildTree(collisions)->Write(file, at, vertices, planes);
}

}  // namespace ase2bzm
