// Small numeric helpers shared by the polygon geometry and the line routing.
#include "core/GeomHelpers.h"

#include <cmath>

namespace ase2bzm {

// The factor is the decimal 57.295779513, not 180/pi; stored planes and classifications rely on it.
double AcosDegrees(double x) { return std::acos(x) * 57.295779513; }

int SegmentPlane(float a, float b, float c, float d, float x1, float y1, float z1, float x2, float y2, float z2,
                 float* t) {
    float e1 = roundToFloat(PlaneEval(a, b, c, d, x1, y1, z1));
    float e2 = roundToFloat(PlaneEval(a, b, c, d, x2, y2, z2));
    if (e1 > 0 && e2 > 0) return 2;
    if (e1 < 0 && e2 < 0) return 3;
    if (e1 == 0 && e2 == 0) return 4;
    double sum = (static_cast<double>(x1) - x2) * a;
    sum = sum + (static_cast<double>(y1) - y2) * b;
    sum = sum + (static_cast<double>(z1) - z2) * c;
    float den = roundToFloat(sum);
    if (den == 0) return 0;
    *t = roundToFloat(static_cast<double>(e1) / den);
    return 1;
}

}  // namespace ase2bzm
