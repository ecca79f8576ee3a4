// The scene formats the importer reads besides ASE: their names, extensions and the axis each one takes as up.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ase2bzm {

enum class SceneFormat { Gltf, Obj, Fbx, Collada };

// Which of the source's axes points up; the level itself is always +Z up.
enum class UpAxis { Y, Z };

struct SceneFormatInfo {
    SceneFormat format;
    std::string_view name;        // as --from takes it
    std::string_view extensions;  // as the list shows them
    std::string_view title;
};

// Every format the importer knows, in the order the list shows them.
std::span<const SceneFormatInfo> sceneFormats();
const SceneFormatInfo& sceneFormatInfo(SceneFormat format);

// The format a path's extension names (any case): nothing for .ase and for every extension no importer
// claims, which the ASE parser reads.
std::optional<SceneFormat> sceneFormatOfPath(std::string_view path);
// A --from name (any case); nothing for a name no importer has. "glb" and "collada" are taken too.
std::optional<SceneFormat> sceneFormatNamed(std::string_view name);

// Whether the assimp this program is linked with reads the format.
bool sceneFormatAvailable(SceneFormat format);

}  // namespace ase2bzm
