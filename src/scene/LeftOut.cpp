// The warning texts for what a conversion left out.
#include "scene/LeftOut.h"

namespace ase2bzm {

namespace {

// Only a count of exactly 1 takes the singular, so 0 gives "0 planes", which a volume that
// declares none can produce.
std::string counted(int64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// A count of zero adds nothing, so a kind that never occurred leaves no line; the reason follows
// the colon unchanged.
void addCount(std::vector<std::string>& lines, int64_t count, const char* singular, const char* plural,
              const char* reason) {
    if (count > 0) lines.push_back(counted(count, singular, plural) + " left out: " + reason);
}

}  // namespace

std::vector<std::string> LeftOut::lines() const {
    std::vector<std::string> lines;
    addCount(lines, facesBadIndex, "face", "faces", "a corner index outside the object's vertices");
    addCount(lines, facesNotFinite, "face", "faces", "a coordinate that is not a finite number");
    addCount(lines, facesBadPlane, "face", "faces", "a plane too large for single precision");
    addCount(lines, segmentsNotFinite, "line segment", "line segments", "a coordinate that is not a finite number");
    // Each volume gets its own line, since the numbers differ: number 2, declared 6 and planes 4
    // give "collision volume 2 declares 6 planes and has 4: left out".
    for (const VolumeLeftOut& v : volumes)
        lines.push_back("collision volume " + std::to_string(v.number) + " declares " +
                        counted(v.declared, "plane", "planes") + " and has " + std::to_string(v.planes) +
                        ": left out");
    return lines;
}

}  // namespace ase2bzm
