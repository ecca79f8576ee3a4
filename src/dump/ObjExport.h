// The level as a Wavefront OBJ mesh with its material library.
#pragma once

#include <string>
#include <vector>

#include "dump/BzmFile.h"
#include "dump/Level.h"

namespace ase2bzm::dump {

struct ObjText {
    std::string obj, mtl;
};

// The path of the material library beside `objPath`: its .obj extension replaced by .mtl, or .mtl
// appended when it has none.
std::string MtlPathFor(const std::string& objPath);

// `v` for every vertex of the pool, then the polygons grouped by texture (`g` and `usemtl` with the
// texture's material, `vt` per corner), the line segments as `l` in the group `lines`, and each bounded
// collision volume as a closed mesh in the group `collision_N`. `mtlName` is written as `mtllib`.
// Volumes and records left out add a line to `notes`.
ObjText ExportObj(const BzmFile& file, const Level& level, const std::string& mtlName, std::vector<std::string>& notes);

}  // namespace ase2bzm::dump
