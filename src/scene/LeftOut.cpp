// The warning texts for what a conversion left out or read doubtfully.
#include "scene/LeftOut.h"

namespace ase2bzm {

namespace {

// Just 1 takes the singular, so a count of 0 reads "0 planes", as a volume that declares none
// needs.
std::string counted(int64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// A count of 0 adds no line, so lines() can call this for each kind without testing first. With 2,
// "face", "faces" and the reason "read before any object" the line is "2 faces left out: read
// before any object".
void addCount(std::vector<std::string>& lines, int64_t count, const char* singular, const char* plural,
              const char* reason) {
    if (count > 0) lines.push_back(counted(count, singular, plural) + " left out: " + reason);
}

void addKept(std::vector<std::string>& lines, int64_t count, const char* singular, const char* plural) {
    if (count > 0)
        lines.push_back(counted(count, singular, plural) + " with a value that is not a finite number: kept as read");
}

// Turns the record kind of a CountMismatch into its noun pair, so that 1 of Vertices gives "1
// vertex".
std::string counted(int64_t count, MeshRecord records) {
    switch (records) {
        case MeshRecord::Faces: return counted(count, "face", "faces");
        case MeshRecord::Vertices: return counted(count, "vertex", "vertices");
        case MeshRecord::TextureVertices: return counted(count, "texture vertex", "texture vertices");
        case MeshRecord::TextureFaces: return counted(count, "texture face", "texture faces");
    }
    // Reached just for a value outside the enumerators, which then shows as the bare number. An
    // enumerator added to MeshRecord needs a case above, or its warnings lose their noun.
    return std::to_string(count);
}

}  // namespace

// Has to cover the same fields as lines(): a field tested in one and not the other would give a
// warning nobody expects, or an empty() that denies one.
bool LeftOut::empty() const {
    return notAScene.empty() && facesBadIndex == 0 && facesNotFinite == 0 && facesBadPlane == 0 &&
           segmentsNotFinite == 0 && facesWithoutObject == 0 && verticesWithoutObject == 0 &&
           textureVerticesWithoutObject == 0 && textureFacesWithoutObject == 0 && planesWithoutVolume == 0 &&
           counts.empty() && volumes.empty() && textureVerticesNotFinite == 0 && coloursNotFinite == 0 &&
           planesNotFinite == 0 && notes.empty();
}

std::vector<std::string> LeftOut::lines(std::string_view input) const {
    std::vector<std::string> lines;
    if (!notAScene.empty()) {
        // The constructor takes a count and a character, here one opening quote. For input "a.txt"
        // and notAScene "ASE" the line is "'a.txt' holds no ASE scene: the level is empty".
        std::string line(1, '\'');
        line.append(input).append("' holds no ").append(notAScene).append(" scene: the level is empty");
        lines.push_back(std::move(line));
    }
    addCount(lines, facesBadIndex, "face", "faces", "a corner index outside the object's vertices");
    addCount(lines, facesNotFinite, "face", "faces", "a coordinate that is not a finite number");
    addCount(lines, facesBadPlane, "face", "faces", "a plane too large for single precision");
    addCount(lines, segmentsNotFinite, "line segment", "line segments", "a coordinate that is not a finite number");
    addCount(lines, facesWithoutObject, "face", "faces", "read before any object");
    addCount(lines, verticesWithoutObject, "vertex", "vertices", "read before any object");
    addCount(lines, textureVerticesWithoutObject, "texture vertex", "texture vertices", "read before any object");
    addCount(lines, textureFacesWithoutObject, "texture face", "texture faces", "read before any object");
    addCount(lines, planesWithoutVolume, "collision plane", "collision planes", "read before any collision volume");
    // Reads for example "object 2 'Box' declares 12 faces and has 10". The number is there even
    // without a name, so unnamed objects can still be told apart, and a hint follows after a
    // colon.
    for (const CountMismatch& m : counts) {
        std::string line = "object " + std::to_string(m.object);
        if (!m.name.empty()) line += " '" + m.name + "'";
        line += " declares " + counted(m.declared, m.records) + " and has " + std::to_string(m.read);
        if (!m.hint.empty()) line += ": " + m.hint;
        lines.push_back(std::move(line));
    }
    // Such a volume is dropped whole, including the planes that were read: "collision volume 3
    // declares 4 planes and has 2: left out".
    for (const VolumeLeftOut& v : volumes)
        lines.push_back("collision volume " + std::to_string(v.number) + " declares " +
                        counted(v.declared, "plane", "planes") + " and has " + std::to_string(v.planes) + ": left out");
    addKept(lines, textureVerticesNotFinite, "texture vertex", "texture vertices");
    addKept(lines, coloursNotFinite, "colour", "colours");
    addKept(lines, planesNotFinite, "collision plane", "collision planes");
    // Notes are whole lines already, so they are copied unchanged and come last.
    lines.insert(lines.end(), notes.begin(), notes.end());
    return lines;
}

}  // namespace ase2bzm
