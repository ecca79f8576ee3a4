// Small numeric helpers every layer shares: float rounding, absolute value, angles and plane sides.
#pragma once

#include <limits>

namespace ase2bzm {

// Every stored geometric value passes through here: formulas run in double, storage is single.
// Rounds to nearest like the hardware conversion, also beyond the float range, where a plain
// cast would be undefined: up to half an ulp above FLT_MAX stays FLT_MAX, anything larger is
// infinity.
inline float roundToFloat(double value) {
    constexpr double kLargestFinite = 3.4028234663852886e38;  // FLT_MAX
    constexpr double kOverflow = 3.4028235677973366e38;       // 2^128 - 2^103, rounds up to infinity
    if (value > kLargestFinite || value < -kLargestFinite) [[unlikely]] {
        float magnitude = (value > 0 ? value : -value) < kOverflow ? static_cast<float>(kLargestFinite)
                                                                   : std::numeric_limits<float>::infinity();
        return value > 0 ? magnitude : -magnitude;
    }
    return static_cast<float>(value);
}

inline float AbsValue(float x) { return x >= 0 ? x : -x; }
double AcosDegrees(double x);
// Summed in the order a*x, + b*y, + c*z, + d, in double.
inline double PlaneEval(float a, float b, float c, float d, float x, float y, float z) {
    double sum = static_cast<double>(a) * x;
    sum = sum + static_cast<double>(b) * y;
    sum = sum + static_cast<double>(c) * z;
    sum = sum + static_cast<double>(d);
    return sum;
}
// Segment P1-P2 against plane (a,b,c,d): 0 no usable crossing, 1 crossing/touching (t written),
// 2 both in front, 3 both behind, 4 both exactly on the plane.
int SegmentPlane(float a, float b, float c, float d, float x1, float y1, float z1, float x2, float y2, float z2,
                 float* t);

}  // namespace ase2bzm
