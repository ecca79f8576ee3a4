// What a conversion left out of its input, counted by kind, for the warnings printed after the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ase2bzm {

// A collision volume whose declared plane count was never met, so it never reached the collisions.
struct VolumeLeftOut {
    int64_t number = 0;    // 1 for the first *COLLISION_PLANES of the input, and so on
    int32_t declared = 0;  // the count its *COLLISION_PLANES gave
    int64_t planes = 0;    // the plane lines read for it

    bool operator==(const VolumeLeftOut&) const = default;
};

struct LeftOut {
    // A face counts once, under the first reason in this order.
    int64_t facesBadIndex = 0;      // a corner index outside the object's vertices
    int64_t facesNotFinite = 0;     // a corner coordinate that is infinite or NaN
    int64_t facesBadPlane = 0;      // a plane with a non-finite value, or a normal too long to normalise
    int64_t segmentsNotFinite = 0;  // a line segment with an end coordinate that is infinite or NaN
    std::vector<VolumeLeftOut> volumes;  // in input order

    bool empty() const {
        return facesBadIndex == 0 && facesNotFinite == 0 && facesBadPlane == 0 && segmentsNotFinite == 0 &&
               volumes.empty();
    }
    // One text per kind that occurred, in a fixed order: the three face reasons as above, the line
    // segments, then one per volume; for example "1 face left out: a coordinate that is not a finite number".
    std::vector<std::string> lines() const;
};

}  // namespace ase2bzm
