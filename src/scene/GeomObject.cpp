// One mesh object of the scene: lookups, per-object settings and the texture-face pairing.
#include "scene/GeomObject.h"

namespace ase2bzm {

Vertex* GeomObject::vertexAt(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= vertices.size()) return nullptr;
    return vertices[position].get();
}

TVertex* GeomObject::tvertexAt(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= tvertices.size()) return nullptr;
    return tvertices[position].get();
}

void GeomObject::setMaterialRef(int value) {
    for (auto& f : faces)
        if (f) f->materialRef = value;
}

void GeomObject::setColour(float red, float green, float blue) {
    for (auto& f : faces) {
        if (!f) continue;
        f->red = red;
        f->green = green;
        f->blue = blue;
    }
}

// The i-th texture face belongs to the i-th face, whatever their index numbers say.
void GeomObject::applyTextureFaces() {
    if (tfaces.empty() || tvertices.empty()) return;
    for (size_t i = 0; i < faces.size(); ++i) {
        Face* face = faces[i].get();
        if (face == nullptr || i >= tfaces.size() || !tfaces[i]) continue;
        const TFace& tf = *tfaces[i];
        if (TVertex* t = tvertexAt(tf.a)) {
            face->ua = t->u;
            face->va = t->v;
        }
        if (TVertex* t = tvertexAt(tf.b)) {
            face->ub = t->u;
            face->vb = t->v;
        }
        if (TVertex* t = tvertexAt(tf.c)) {
            face->uc = t->u;
            face->vc = t->v;
        }
    }
}

}  // namespace ase2bzm
