// What a file declares beyond assimp's scene, or in its metadata: up axes, units and display classes.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "import/SceneFormat.h"

struct aiMetadata;
struct aiScene;

namespace ase2bzm {

// The up axis a Collada file declares in its asset block, Y when it declares none, as the format says.
UpAxis colladaUpAxis(const std::string& path);

// The display classes a Collada file gives its nodes in their own <extra> blocks, by node name: assimp keeps
// no extra data. A node's block is the text from its tag to its first child node or its end; the class is
// the integer after the word display_class there, as an element (<display_class>7</display_class>) or as a
// user property line (display_class = 7).
std::unordered_map<std::string, int> colladaDisplayClasses(const std::string& path);

// The up axis an FBX file declares in its global settings; Y when it gives none.
UpAxis fbxUpAxis(const aiScene& scene);

// The centimetres an FBX unit stands for (UnitScaleFactor); 1 when the file gives no usable one.
double fbxCentimetresPerUnit(const aiScene& scene);

// A metadata entry as an integer: whole numbers of any numeric type, and decimal text.
std::optional<int> metadataInt(const aiMetadata* meta, const char* key);

}  // namespace ase2bzm
