// Collision planes into the plane pool, and the collision subtree of Node4, Node6 and Node10 records.
#include "output/Coll.h"

#include "nodes/Node10.h"
#include "nodes/Node4.h"
#include "nodes/PlaneNodes.h"
#include "output/Zertex.h"
#include "output/ZertexList.h"

namespace ase2bzm {

Collisions::Collisions() = default;
Collisions::~Collisions() = default;

void Volume::AddPlanes(ZertexList* planes) {
    for (auto& p : planes_) {
        Zertex temporary(p->d, p->a, p->b, p->c, 0);
        p->plane = planes->AddPlane(temporary);
    }
}

void Collisions::AddPlanes(ZertexList* planes) {
    for (auto& v : volumes_) v->AddPlanes(planes);
}

std::unique_ptr<Node> Collisions::BuildTree() const {
    auto root = std::make_unique<Node4>();
    for (const auto& volume : volumes_) {
        auto v = std::make_unique<Node4>();
        for (int i = 0; i < volume->Count(); ++i) {
            const VolumePlane* p = volume->At(i);
            auto n = std::make_unique<Node10>();
            n->AddNumber(p->number);
            auto s = std::make_unique<Node6>();
            s->plane = p->plane;
            s->a = std::move(n);
            v->AddChild(std::move(s));
        }
        root->AddChild(std::move(v));
    }
    return root;
}

int Collisions::TreeSize() { return BuildTree()->TreeSize(); }

int Collisions::WriteTree(std::FILE* file, int at, ZertexList* vertices, ZertexList* planes) {
    if (file == nullptr) return at;
    return BuildTree()->Write(file, at, vertices, planes);
}

}  // namespace ase2bzm
