// Small numeric helpers shared by the polygon geometry and the line routing.
#pragma once

namespace ase2bzm {

// Every stored geometric value passes through here: formulas run in double, storage is single.
inline float roundToFloat(double value) { return static_cast<float>(value); }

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
