// The records of one mesh object: vertices, faces, texture vertices, texture faces, face normals.
#pragma once

#include <cstdint>

namespace ase2bzm {

struct Vertex {
    int32_t index = 0;
    float x = 0, y = 0, z = 0;
};

struct TVertex {
    int32_t index = 0;
    float u = 0, v = 0, w = 0;
};

struct TFace {
    int32_t index = 0;
    int32_t a = -1, b = -1, c = -1;  // texture vertex positions of corners A, B, C
};

struct Normal {
    int32_t index = 0;
    float x = 1, y = 0, z = 0;
};

struct Face {
    int32_t index = 0;
    int32_t a = -1, b = -1, c = -1;  // vertex positions of corners A, B, C
    int32_t smoothing = 0;
    int32_t materialId = -1;
    int32_t displayClass = 0;
    float ua = 0, va = 0;
    float ub = 0, vb = 0;
    float uc = 0, vc = 0;
    int32_t materialRef = -1;
    float red = 1, green = 1, blue = 1;
};

}  // namespace ase2bzm
