// Reads a glTF, OBJ, FBX or Collada scene with assimp into the parsed scene the conversion takes.
#pragma once

#include <optional>
#include <string>

#include "geometry/ParsedScene.h"
#include "import/SceneFormat.h"

namespace ase2bzm {

struct ImportSettings {
    std::optional<UpAxis> up{};               // the source's up axis, instead of the one its format or file gives
    double scale = 1;                         // multiplies every coordinate of the level; positive and finite
    int displayClass = kDefaultDisplayClass;  // for nodes without a display_class property
};

struct ImportResult {
    bool ok = false;
    std::string error;   // why the file could not be read, when not ok
    ParsedScene parsed;  // all five objects when ok
};

// Reads `path` as `format`, whatever its extension says. The file's own companions (an OBJ's MTL, a glTF's
// buffers) are read from beside it.
ImportResult importScene(const std::string& path, SceneFormat format, const ImportSettings& settings);

}  // namespace ase2bzm
