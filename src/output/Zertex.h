// One pool entry: a vertex (w = 0) or a plane (w = d, x = a, y = b, z = c), with its position.
#pragma once

#include <cstdint>

namespace ase2bzm {

struct Zertex {
    double w = 0, x = 0, y = 0, z = 0;
    int32_t index = -1;

    Zertex() = default;
    Zertex(double w_, double x_, double y_, double z_, int32_t index_) : w(w_), x(x_), y(y_), z(z_), index(index_) {}
};

}  // namespace ase2bzm
