// What a conversion left out of its input or read doubtfully, counted by kind, for the warnings printed after
// the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ase2bzm {

// A collision volume whose declared plane count was never met, so it never reached the collisions.
struct VolumeLeftOut {
    int64_t number = 0;    // 1 for the first *COLLISION_PLANES of the input, and so on
    int32_t declared = 0;  // the count its *COLLISION_PLANES gave
    int64_t planes = 0;    // the plane lines read for it

    bool operator==(const VolumeLeftOut&) const = default;
};

// The records of a mesh object that an input may declare a count of.
enum class MeshRecord : uint8_t { Faces, Vertices, TextureVertices, TextureFaces };

// An object whose records read differ in number from the count its input declared for them.
struct CountMismatch {
    int64_t object = 0;  // 1 for the first object of the input, and so on
    std::string name;    // as the input names the object; empty when it gives none
    MeshRecord records = MeshRecord::Faces;
    int64_t declared = 0;
    int64_t read = 0;
    std::string hint;  // a likely cause in the reader's words, or empty

    bool operator==(const CountMismatch&) const = default;
};

struct LeftOut {
    // Set when nothing in the input was recognised as a scene of this format ("ASE"): the level is empty, and
    // the input most likely is not a scene at all.
    std::string notAScene;

    // A face counts once, under the first reason in this order.
    int64_t facesBadIndex = 0;      // a corner index outside the object's vertices
    int64_t facesNotFinite = 0;     // a corner coordinate that is infinite or NaN
    int64_t facesBadPlane = 0;      // a plane with a non-finite value, or a normal too long to normalise
    int64_t segmentsNotFinite = 0;  // a line segment with an end coordinate that is infinite or NaN

    // Records read where there was no object or volume to take them, and dropped.
    int64_t facesWithoutObject = 0;
    int64_t verticesWithoutObject = 0;
    int64_t textureVerticesWithoutObject = 0;
    int64_t textureFacesWithoutObject = 0;
    int64_t planesWithoutVolume = 0;

    std::vector<CountMismatch> counts;   // in object order, each object's in MeshRecord order
    std::vector<VolumeLeftOut> volumes;  // in input order
    std::vector<std::string> notes;      // whole lines of what a scene reader found no place for, in its order

    // Records kept as read although a value of theirs is infinite or NaN; they reach the output that way.
    int64_t textureVerticesNotFinite = 0;
    int64_t coloursNotFinite = 0;  // material, wireframe and line colours
    int64_t planesNotFinite = 0;   // collision planes

    bool empty() const;
    // One text per kind that occurred (per object or volume where they are numbered), in the order of the
    // fields above, then the reader's notes; for example "1 face left out: a coordinate that is not a finite
    // number". `input` is the input's name as the user gave it.
    std::vector<std::string> lines(std::string_view input) const;
};

}  // namespace ase2bzm
