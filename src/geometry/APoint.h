// A polygon corner: position, texture coordinates and colour, all single precision.
#pragma once

namespace ase2bzm {

struct APoint {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    float r = 0, g = 0, b = 0;

    APoint() = default;
    APoint(float x_, float y_, float z_, float u_, float v_, float r_, float g_, float b_)
        : x(x_), y(y_), z(z_), u(u_), v(v_), r(r_), g(g_), b(b_) {}
};

}  // namespace ase2bzm
