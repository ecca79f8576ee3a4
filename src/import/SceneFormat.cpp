// The importer's formats: names, extensions, and what the linked assimp reads.
#include "import/SceneFormat.h"

#include <array>
#include <cctype>
#include <string>

#include <assimp/Importer.hpp>

namespace ase2bzm {

namespace {

// Keeps the table of formats and answers lookups on it by value, path or name. The extensions
// column is for display only: path lookup and the availability check spell out their own
// extensions, so a new format needs a row here and a case in both.
constexpr std::array<SceneFormatInfo, 4> kFormats{{
    {SceneFormat::Gltf, "gltf", ".gltf .glb", "glTF 2.0, text or binary"},
    {SceneFormat::Obj, "obj", ".obj", "Wavefront OBJ with its MTL"},
    {SceneFormat::Fbx, "fbx", ".fbx", "FBX"},
    {SceneFormat::Collada, "dae", ".dae", "Collada"},
}};

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Equal sizes keep b[i] in range; the casts matter because tolower is undefined for negative
    // char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::span<const SceneFormatInfo> sceneFormats() { return kFormats; }

const SceneFormatInfo& sceneFormatInfo(SceneFormat format) {
    for (const SceneFormatInfo& f : kFormats)
        if (f.format == format) return f;
    // A value without a row gets the glTF one, so the reference is valid for any argument.
    return kFormats[0];
}

std::optional<SceneFormat> sceneFormatOfPath(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    // Folders go first, so a dot in one is not taken for an extension: "maps.obj/level" leaves
    // "level" and gives nothing.
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // Only the last dot counts: "a.gltf.OBJ" is OBJ, and "level." leaves an empty extension that
    // matches none.
    const std::string_view ext = file.substr(dot + 1);
    if (sameNoCase(ext, "gltf") || sameNoCase(ext, "glb")) return SceneFormat::Gltf;
    if (sameNoCase(ext, "obj")) return SceneFormat::Obj;
    if (sameNoCase(ext, "fbx")) return SceneFormat::Fbx;
    if (sameNoCase(ext, "dae")) return SceneFormat::Collada;
    return std::nullopt;
}

std::optional<SceneFormat> sceneFormatNamed(std::string_view name) {
    for (const SceneFormatInfo& f : kFormats)
        if (sameNoCase(name, f.name)) return f.format;
    if (sameNoCase(name, "glb")) return SceneFormat::Gltf;
    if (sameNoCase(name, "collada")) return SceneFormat::Collada;
    return std::nullopt;
}

bool sceneFormatAvailable(SceneFormat format) {
    const Assimp::Importer importer;
    switch (format) {
        // Both must be readable, since one format value covers text and binary files.
        case SceneFormat::Gltf: return importer.IsExtensionSupported(".gltf") && importer.IsExtensionSupported(".glb");
        case SceneFormat::Obj: return importer.IsExtensionSupported(".obj");
        case SceneFormat::Fbx: return importer.IsExtensionSupported(".fbx");
        case SceneFormat::Collada: return importer.IsExtensionSupported(".dae");
    }
    return false;
}

}  // namespace ase2bzm
