// One mesh object of the scene with its record arrays, in input order.
#pragma once

#include <vector>

#include "scene/MeshRecords.h"

namespace ase2bzm {

class GeomObject {
public:
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<TVertex> tvertices;
    std::vector<TFace> tfaces;
    std::vector<Normal> normals;

    void addVertex(const Vertex& v) { vertices.push_back(v); }
    void addFace(const Face& f) { faces.push_back(f); }
    void addTVertex(const TVertex& t) { tvertices.push_back(t); }
    void addTFace(const TFace& t) { tfaces.push_back(t); }
    void addNormal(const Normal& n) { normals.push_back(n); }

    // Positions come from the input and are checked here, never trusted: null names no record.
    const Vertex* vertexAt(int position) const;
    const TVertex* tvertexAt(int position) const;

    void setMaterialRef(int value);
    void setColour(float red, float green, float blue);
    void applyTextureFaces();
};

}  // namespace ase2bzm
