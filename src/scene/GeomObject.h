// One mesh object of the scene with its record arrays, in input order.
#pragma once

#include <memory>
#include <vector>

#include "scene/MeshRecords.h"

namespace ase2bzm {

class GeomObject {
public:
    std::vector<std::unique_ptr<Vertex>> vertices;
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<std::unique_ptr<TVertex>> tvertices;
    std::vector<std::unique_ptr<TFace>> tfaces;
    std::vector<std::unique_ptr<Normal>> normals;

    void addVertex(std::unique_ptr<Vertex> v) { vertices.push_back(std::move(v)); }
    void addFace(std::unique_ptr<Face> f) { faces.push_back(std::move(f)); }
    void addTVertex(std::unique_ptr<TVertex> t) { tvertices.push_back(std::move(t)); }
    void addTFace(std::unique_ptr<TFace> t) { tfaces.push_back(std::move(t)); }
    void addNormal(std::unique_ptr<Normal> n) { normals.push_back(std::move(n)); }

    // Positions come from the input and are checked here, never trusted.
    Vertex* vertexAt(int position) const;
    TVertex* tvertexAt(int position) const;

    void setMaterialRef(int value);
    void setColour(float red, float green, float blue);
    void applyTextureFaces();
};

}  // namespace ase2bzm
