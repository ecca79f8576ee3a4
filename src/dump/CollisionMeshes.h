// The collision volumes of a level as closed meshes, for the OBJ export and the plan.
#pragma once

#include <string>
#include <vector>

#include "dump/ConvexVolume.h"
#include "dump/Level.h"

namespace ase2bzm::dump {

struct CollisionMesh {
    int number = 0;  // the volume's position among the collision root's children
    VolumeMesh mesh;
};

// Meshes of the bounded volumes, in volume order. Each volume left out (no space inside, unbounded,
// or a plane index outside the pool) adds one line to `notes`.
std::vector<CollisionMesh> BuildCollisionMeshes(const Level& level, std::vector<std::string>& notes);

// One line for each kind of record the views could not draw; none when everything was drawable.
void NoteUndrawable(const Level& level, std::vector<std::string>& notes);

}  // namespace ase2bzm::dump
