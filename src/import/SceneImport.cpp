// The importer: the assimp scene's nodes walked in order, their meshes, lines and hulls put into the level.
#include "import/SceneImport.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/metadata.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "geometry/PolyList.h"
#include "import/FileDeclarations.h"
#include "import/HullPlanes.h"
#include "import/LevelMap.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"

// assimp 5.2's OBJ reader leaks the meshes it was building when it gives up on a damaged file, which no
// caller can free; a sanitizer build's leak checker is told so, and still reports every other leak. Other
// builds never call this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace ase2bzm {

namespace {

// The colour of a line whose mesh has no material of its own: the one a line object has before it names one.
constexpr float kDefaultLineRed = 0.75f, kDefaultLineGreen = 0.5f, kDefaultLineBlue = 1.0f;

// Only the checks: every other step of assimp would merge, reorder, re-wind or triangulate what the mapping
// fixes (corner order, fans, node order). The checks refuse a scene whose indices point outside its arrays.
constexpr unsigned kPostProcess = aiProcess_ValidateDataStructure;

// Serves one file under a second name, so that assimp picks the importer of that name's extension while
// the companions are still looked up beside the real file.
class AliasIOSystem : public Assimp::DefaultIOSystem {
public:
    AliasIOSystem(std::string alias, std::string real) : alias_(std::move(alias)), real_(std::move(real)) {}
    bool Exists(const char* file) const override { return DefaultIOSystem::Exists(mapped(file)); }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        return DefaultIOSystem::Open(mapped(file), mode);
    }

private:
    const char* mapped(const char* file) const { return alias_ == file ? real_.c_str() : file; }
    std::string alias_;
    std::string real_;
};

bool startsNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool sameNoCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && startsNoCase(text, lower);
}

// A node named like a collision hull of the common game pipelines.
bool isHullName(std::string_view name) { return startsNoCase(name, "ucx_") || startsNoCase(name, "collision_"); }

// The folders cut at either separator, and the name ended at its first dot: what the cupboard's own
// reduction leaves of an ASE bitmap path, so that reducing it again changes nothing.
std::string textureBaseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    return std::string(name);
}

// Whether the file starts like a binary glTF container.
bool looksBinaryGltf(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char magic[4] = {};
    const bool binary = std::fread(magic, 1, 4, f) == 4 && std::memcmp(magic, "glTF", 4) == 0;
    std::fclose(f);
    return binary;
}

// The name assimp is given: the real path when its extension already names the format.
std::string nameForFormat(const std::string& path, SceneFormat format) {
    if (sceneFormatOfPath(path) == format) return path;
    switch (format) {
        case SceneFormat::Gltf: return path + (looksBinaryGltf(path) ? ".glb" : ".gltf");
        case SceneFormat::Obj: return path + ".obj";
        case SceneFormat::Fbx: return path + ".fbx";
        case SceneFormat::Collada: return path + ".dae";
    }
    return path;
}

struct MaterialFacts {
    bool registered = false;
    int32_t number = -1;  // the cupboard's number, once registered
    bool clipper = false;
    bool plain = true;  // the stand-in for a mesh without a material: such a mesh is drawn like an ASE object
                        // without a material reference
    float red = 1, green = 1, blue = 1;
    std::string texture;
};

MaterialFacts factsOf(const aiScene& scene, const aiMaterial& m) {
    MaterialFacts f;
    aiString name;
    m.Get(AI_MATKEY_NAME, name);
    // assimp names the material it makes up for a mesh without one; glTF's stand-in has no name at all.
    f.plain = name.length == 0 || std::string_view(name.C_Str()) == AI_DEFAULT_MATERIAL_NAME;
    aiColor4D colour(1, 1, 1, 1);
    if (m.Get(AI_MATKEY_BASE_COLOR, colour) == aiReturn_SUCCESS ||
        m.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == aiReturn_SUCCESS) {
        f.red = colour.r;
        f.green = colour.g;
        f.blue = colour.b;
    }
    aiString path;
    if (m.GetTexture(aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS ||
        m.GetTexture(aiTextureType_BASE_COLOR, 0, &path) == aiReturn_SUCCESS) {
        std::string_view text = path.C_Str();
        // An image inside the file is named "*N"; its own file name, when it kept one, is the better name.
        if (!text.empty() && text[0] == '*') {
            const aiTexture* embedded = scene.GetEmbeddedTexture(path.C_Str());
            if (embedded != nullptr && embedded->mFilename.length > 0) text = embedded->mFilename.C_Str();
        }
        f.texture = textureBaseName(text);
    }
    f.clipper = sameNoCase(f.texture, "clipper") || sameNoCase(name.C_Str(), "clipper");
    return f;
}

// What the walk found that a level has no place for, counted by kind.
struct Uncounted {
    int64_t skins = 0;
    int64_t points = 0;
};

void noteCount(LeftOut& leftOut, int64_t count, const char* singular, const char* plural, const char* reason) {
    if (count <= 0) return;
    leftOut.notes.push_back(std::to_string(count) + " " + (count == 1 ? singular : plural) + " left out: " + reason);
}

class Walk {
public:
    // `classes` gives display classes by node name where the file keeps them beyond assimp's reach.
    Walk(const aiScene& scene, ParsedScene& out, const LevelMap& map, int displayClass,
         std::unordered_map<std::string, int> classes)
        : scene_(scene),
          out_(out),
          map_(map),
          displayClass_(displayClass),
          classes_(std::move(classes)),
          materials_(scene.mNumMaterials),
          skinned_(scene.mNumMeshes) {}

    void run() {
        // Depth first, each node before its children and the children in order, on a stack of our own: a
        // file decides how deep its nodes nest.
        struct Pending {
            const aiNode* node;
            Transform parent;
        };
        std::vector<Pending> stack{{scene_.mRootNode, Transform{}}};
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            const Transform world = p.parent * Transform::of(p.node->mTransformation);
            visit(*p.node, world);
            for (unsigned i = p.node->mNumChildren; i-- > 0;)
                if (p.node->mChildren[i] != nullptr) stack.push_back({p.node->mChildren[i], world});
        }
        LeftOut& left = out_.leftOut;
        noteCount(left, scene_.mNumCameras, "camera", "cameras", "a level has no cameras");
        noteCount(left, scene_.mNumLights, "light", "lights", "a level has no lights");
        noteCount(left, scene_.mNumAnimations, "animation", "animations", "a level does not move");
        noteCount(left, uncounted_.skins, "skin", "skins", "meshes are taken in their rest pose");
        noteCount(left, uncounted_.points, "point", "points", "a level has no point primitives");
        for (const std::string& hull : hullNotes_) left.notes.push_back(hull);
    }

    // By cupboard number, whether the material is a clipper.
    std::vector<bool> takeClippers() { return std::move(clipperNumbers_); }

private:
    void visit(const aiNode& node, const Transform& world) {
        const std::string_view name = node.mName.C_Str();
        const bool hull = isHullName(name);
        int displayClass = displayClass_;
        if (const std::optional<int> property = metadataInt(node.mMetaData, "display_class")) {
            displayClass = *property;
        } else if (const auto named = classes_.find(std::string(name)); named != classes_.end()) {
            displayClass = named->second;
        }
        const bool mirrored = world.determinant3() < 0;
        std::vector<HullTriangle> hullTriangles;
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            const unsigned index = node.mMeshes[i];
            if (index >= scene_.mNumMeshes || scene_.mMeshes[index] == nullptr) continue;
            const aiMesh& mesh = *scene_.mMeshes[index];
            // A skinned mesh drawn by several nodes is one skin.
            if (mesh.mNumBones > 0 && !skinned_[index]) {
                skinned_[index] = true;
                ++uncounted_.skins;
            }
            if (hull)
                addHullTriangles(mesh, world, mirrored, hullTriangles);
            else
                addMesh(mesh, world, mirrored, displayClass);
        }
        if (hull && node.mNumMeshes > 0) addHull(name, hullTriangles);
    }

    MaterialFacts* materialOf(const aiMesh& mesh) {
        if (mesh.mMaterialIndex >= materials_.size() || scene_.mMaterials[mesh.mMaterialIndex] == nullptr)
            return nullptr;
        std::optional<MaterialFacts>& slot = materials_[mesh.mMaterialIndex];
        if (!slot) slot = factsOf(scene_, *scene_.mMaterials[mesh.mMaterialIndex]);
        return slot->plain ? nullptr : &*slot;
    }

    // Numbers the material in the order materials are first used by a drawn face.
    int32_t registered(MaterialFacts& f) {
        if (f.registered) return f.number;
        Material m;
        m.number = out_.cupboard->count();
        m.setColour(f.red, f.green, f.blue);
        m.setTexture(f.texture);
        f.number = m.number;
        f.registered = true;
        out_.cupboard->add(std::move(m));
        if (clipperNumbers_.size() <= static_cast<size_t>(f.number))
            clipperNumbers_.resize(static_cast<size_t>(f.number) + 1);
        clipperNumbers_[static_cast<size_t>(f.number)] = f.clipper;
        return f.number;
    }

    void addMesh(const aiMesh& mesh, const Transform& world, bool mirrored, int displayClass) {
        if (mesh.mVertices == nullptr || mesh.mFaces == nullptr) return;
        MaterialFacts* material = materialOf(mesh);
        const aiVector3D* uv = mesh.mTextureCoords[0];
        GeomObject object;
        object.vertices.reserve(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const auto p = map_.apply(world, mesh.mVertices[v]);
            object.vertices.push_back(Vertex{.index = static_cast<int32_t>(v), .x = p[0], .y = p[1], .z = p[2]});
        }
        const float lineRed = material ? material->red : kDefaultLineRed;
        const float lineGreen = material ? material->green : kDefaultLineGreen;
        const float lineBlue = material ? material->blue : kDefaultLineBlue;
        int32_t materialRef = -1;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mIndices == nullptr) continue;
            if (face.mNumIndices == 1) {
                ++uncounted_.points;
                continue;
            }
            if (face.mNumIndices == 2) {
                addSegment(object, face.mIndices[0], face.mIndices[1], lineRed, lineGreen, lineBlue);
                continue;
            }
            if (material != nullptr && materialRef < 0) materialRef = registered(*material);
            // A fan from the first corner, in the polygon's own corner order; a mirroring transform turns each
            // triangle round so that its front stays on the side its normal points to.
            for (unsigned k = 1; k + 1 < face.mNumIndices; ++k) {
                const unsigned a = face.mIndices[0];
                const unsigned b = mirrored ? face.mIndices[k + 1] : face.mIndices[k];
                const unsigned c = mirrored ? face.mIndices[k] : face.mIndices[k + 1];
                Face t;
                t.index = static_cast<int32_t>(object.faces.size());
                t.a = toPosition(a);
                t.b = toPosition(b);
                t.c = toPosition(c);
                t.materialId = 0;
                t.materialRef = materialRef;
                t.displayClass = displayClass;
                if (uv != nullptr) {
                    setUv(t.ua, t.va, uv, a, mesh.mNumVertices);
                    setUv(t.ub, t.vb, uv, b, mesh.mNumVertices);
                    setUv(t.uc, t.vc, uv, c, mesh.mNumVertices);
                }
                object.faces.push_back(t);
            }
        }
        if (!object.faces.empty()) out_.scene->add(std::move(object));
    }

    // Outside the int range a position names no vertex, which the polygon list counts as a bad index.
    static int32_t toPosition(unsigned index) {
        return index > static_cast<unsigned>(INT32_MAX) ? -1 : static_cast<int32_t>(index);
    }

    static void setUv(float& u, float& v, const aiVector3D* uv, unsigned index, unsigned count) {
        if (index >= count) return;
        u = uv[index].x;
        v = uv[index].y;
    }

    void addSegment(const GeomObject& object, unsigned from, unsigned to, float red, float green, float blue) {
        const Vertex* a = object.vertexAt(toPosition(from));
        const Vertex* b = object.vertexAt(toPosition(to));
        if (a == nullptr || b == nullptr) return;
        const bool finite = std::isfinite(a->x) && std::isfinite(a->y) && std::isfinite(a->z) && std::isfinite(b->x) &&
                            std::isfinite(b->y) && std::isfinite(b->z);
        if (!finite) {
            ++out_.leftOut.segmentsNotFinite;
            return;
        }
        out_.lineList->Add(GPLLine::Segment(a->x, a->y, a->z, b->x, b->y, b->z, red, green, blue));
    }

    void addHullTriangles(const aiMesh& mesh, const Transform& world, bool mirrored, std::vector<HullTriangle>& out) {
        if (mesh.mVertices == nullptr || mesh.mFaces == nullptr) return;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mIndices == nullptr || face.mNumIndices < 3) continue;
            for (unsigned k = 1; k + 1 < face.mNumIndices; ++k) {
                const unsigned a = face.mIndices[0];
                const unsigned b = mirrored ? face.mIndices[k + 1] : face.mIndices[k];
                const unsigned c = mirrored ? face.mIndices[k] : face.mIndices[k + 1];
                if (a >= mesh.mNumVertices || b >= mesh.mNumVertices || c >= mesh.mNumVertices) continue;
                out.push_back({map_.apply(world, mesh.mVertices[a]), map_.apply(world, mesh.mVertices[b]),
                               map_.apply(world, mesh.mVertices[c])});
            }
        }
    }

    void addHull(std::string_view name, const std::vector<HullTriangle>& triangles) {
        HullPlanes planes = hullPlanes(triangles);
        if (planes.fault != HullFault::None) {
            hullNotes_.push_back("collision hull '" + std::string(name) +
                                 "' left out: " + std::string(hullFaultText(planes.fault)));
            return;
        }
        out_.collisions->Add(std::move(planes.volume));
    }

    const aiScene& scene_;
    ParsedScene& out_;
    const LevelMap map_;
    const int displayClass_;
    const std::unordered_map<std::string, int> classes_;
    std::vector<std::optional<MaterialFacts>> materials_;  // by assimp's material index, read when first met
    std::vector<bool> clipperNumbers_;                     // by cupboard number
    std::vector<bool> skinned_;                            // by assimp's mesh index, once counted
    Uncounted uncounted_;
    std::vector<std::string> hullNotes_;
};

// The polygons of the walked scene, with the clippers its material names and textures mark.
void makePolygons(ParsedScene& out, const std::vector<bool>& clippers) {
    out.polyList->createFromScene(*out.scene, &out.leftOut);
    for (auto& poly : out.polyList->polys)
        if (poly && poly->materialRef >= 0 && clippers.size() > static_cast<size_t>(poly->materialRef) &&
            clippers[static_cast<size_t>(poly->materialRef)])
            poly->clipper = 1;
}

}  // namespace

namespace {

void configure(Assimp::Importer& importer) {
    // Pivot helper nodes would stand between a node and its mesh, and the collision names are on the node.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    // The file's names, not its ids: the names carry the collision prefixes.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_USE_COLLADA_NAMES, true);
    // The declared up axis is turned by the level's own map, once.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
}

// The level of the scene assimp read from `path`, or its reason when it read none.
ImportResult levelOf(Assimp::Importer& importer, const aiScene* scene, const std::string& path, SceneFormat format,
                     const ImportSettings& settings) {
    ImportResult result;
    if (scene == nullptr || scene->mRootNode == nullptr) {
        const char* why = importer.GetErrorString();
        result.error = why != nullptr && *why != '\0' ? why : "not a scene this reader understands";
        return result;
    }
    LevelMap map;
    map.scale = settings.scale;
    if (format == SceneFormat::Fbx) map.unitDivisor = 100 / fbxCentimetresPerUnit(*scene);
    if (settings.up) {
        map.up = *settings.up;
    } else if (format == SceneFormat::Fbx) {
        map.up = fbxUpAxis(*scene);
    } else if (format == SceneFormat::Collada) {
        map.up = colladaUpAxis(path);
    }
    result.parsed = ParsedScene::empty();
    Walk walk(*scene, result.parsed, map, settings.displayClass,
              format == SceneFormat::Collada ? colladaDisplayClasses(path) : std::unordered_map<std::string, int>{});
    walk.run();
    const std::vector<bool> clippers = walk.takeClippers();
    // The scene's copy in the level holds all that is needed: assimp's goes before the polygons are made,
    // which on a large level would otherwise need room for both at once.
    importer.FreeScene();
    makePolygons(result.parsed, clippers);
    result.ok = true;
    return result;
}

}  // namespace

ImportResult importScene(const std::string& path, SceneFormat format, const ImportSettings& settings) {
    try {
        Assimp::Importer importer;
        configure(importer);
        const std::string name = nameForFormat(path, format);
        // The importer owns the IO system it is given.
        if (name != path) importer.SetIOHandler(std::make_unique<AliasIOSystem>(name, path).release());
        const aiScene* scene = importer.ReadFile(name, kPostProcess);
        return levelOf(importer, scene, path, format, settings);
    } catch (const std::exception& e) {
        ImportResult failed;
        failed.error = e.what();
        return failed;
    }
}

}  // namespace ase2bzm
