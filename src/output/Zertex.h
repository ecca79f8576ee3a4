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

// The plane a*x + b*y + c*z + d = 0 as a pool entry: both pools share one entry type and one lookup, so d takes
// the w slot that a vertex leaves at 0 and the normal takes x, y, z; the PLAN section writes a, b, c, d back.
inline Zertex PlaneEntry(double a, double b, double c, double d) { return Zertex(d, a, b, c, -1); }

}  // namespace ase2bzm
