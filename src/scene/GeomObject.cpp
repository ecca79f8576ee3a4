// One mesh object of the scene: lookups, per-object settings and the texture-face pairing.
#include "scene/GeomObject.h"

#include <algorithm>

namespace ase2bzm {

const Vertex* GeomObject::vertexAt(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= vertices.size()) return nullptr;
    return &vertices[static_cast<size_t>(position)];
}

const TVertex* GeomObject::tvertexAt(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= tvertices.size()) return nullptr;
    return &tvertices[static_cast<size_t>(position)];
}

void GeomObject::setMaterialRef(int value) {
    for (Face& f : faces) f.materialRef = value;
}

void GeomObject::setColour(float red, float green, float blue) {
    for (Face& f : faces) {
        f.red = red;
        f.green = green;
        f.blue = blue;
    }
}

// The i-th texture face belongs to the i-th face, whatever their index numbers say.
void GeomObject::applyTextureFaces() {
    if (tfaces.empty() || tvertices.empty()) return;
    const size_t paired = std::min(faces.size(), tfaces.size());
    for (size_t i = 0; i < paired; ++i) {
        Face& face = faces[i];
        const TFace& tf = tfaces[i];
        if (const TVertex* t = tvertexAt(tf.a)) {
            face.ua = t->u;
            face.va = t->v;
        }
        if (const TVertex* t = tvertexAt(tf.b)) {
            face.ub = t->u;
            face.vb = t->v;
        }
        if (const TVertex* t = tvertexAt(tf.c)) {
            face.uc = t->u;
            face.vc = t->v;
        }
    }
}

}  // namespace ase2bzm
