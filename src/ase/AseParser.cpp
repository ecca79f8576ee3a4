// The flat keyword scan: each keyword acts on the parser state earlier keywords left behind.
#include "ase/AseParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ase/AseTokens.h"
#include "geometry/PolyList.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"

namespace ase2bzm {

namespace {

// scanFloat can give infinity, as for 1e400, and a single such coordinate rejects the point.
bool finitePoint(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Named in the warning when no keyword of the scan was found.
constexpr const char* kFormatName = "ASE";
// *SCENE and the *SCENE_... keywords inside its block.
constexpr std::string_view kSceneBlock = "SCENE";
// The labels a face line ends with; without them the line reads its neighbour's words in their place.
constexpr std::string_view kSmoothingLabel = "*MESH_SMOOTHING";
constexpr std::string_view kMaterialIdLabel = "*MESH_MTLID";
// A declared count is held here as its digits come: far above any record count a file can hold, and the
// value stays within 64 bits.
constexpr int64_t kCountCap = int64_t{1} << 48;

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The text on the rest of the current line, the line feed left out; nothing is consumed.
std::string_view restOfLine(const AseInput& in) {
    const std::string_view rest = in.rest();
    return rest.substr(0, rest.find('\n'));
}

// The count a *MESH_NUM... line declares, from that line alone, or none when it holds no number. The line is
// then skipped whole as every such line is, so reading the count changes nothing that follows.
std::optional<int64_t> declaredCount(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && !isTokenByte(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size() || !isDigit(line[i])) return std::nullopt;
    int64_t value = 0;
    for (; i < line.size() && isDigit(line[i]); ++i) value = std::min(value * 10 + (line[i] - '0'), kCountCap);
    return value;
}

// An object's name as a *NODE_NAME line gives it: its text characters, without quotes or trailing spaces.
std::string nodeName(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && !isTokenByte(static_cast<unsigned char>(line[i]))) ++i;
    std::string name;
    for (; i < line.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(line[i]);
        if (ch < 0x20 || ch > 0x7F) break;
        if (ch != '"') name += static_cast<char>(ch);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// What the scan does for a keyword; Other for every word it drops with the rest of its line.
enum class Keyword : uint8_t {
    Other,
    // Keywords that only name or count what follows: read for the warnings, skipped with their line.
    NodeName,
    MeshNumVertex,
    MeshNumFaces,
    MeshNumTVertex,
    MeshNumTVFaces,
    // Known keywords without an action.
    Listed,
    SceneAmbientStatic,
    MaterialCount,
    NumSubMtls,
    CollisionVolumes,
    Material,
    MaterialDiffuse,
    SubMaterial,
    Bitmap,
    GeomObject,
    MeshVertex,
    MeshFace,
    MeshTVert,
    MeshTFace,
    MeshFaceMap,
    MeshFaceMapVert,
    MeshFaceNormal,
    MaterialRef,
    WireframeColor,
    LineObject,
    LineColor,
    DisplayClass,
    CollisionPlanes,
    CollisionPlane,
    ShapeVertexCount,
    ShapeVertexKnot,
    ShapeVertexInterp,
};

// The whole word must match: by its length first, then against the few keywords of that length.
Keyword classify(std::string_view word) {
    switch (word.size()) {
        case 6:
            if (word == "BITMAP") return Keyword::Bitmap;
            break;
        case 8:
            if (word == "MATERIAL") return Keyword::Material;
            break;
        case 9:
            if (word == "MESH_FACE") return Keyword::MeshFace;
            if (word == "LINECOLOR") return Keyword::LineColor;
            if (word == "NODE_NAME") return Keyword::NodeName;
            break;
        case 10:
            if (word == "NUMSUBMTLS") return Keyword::NumSubMtls;
            if (word == "GEOMOBJECT") return Keyword::GeomObject;
            if (word == "MESH_TVERT") return Keyword::MeshTVert;
            if (word == "MESH_TFACE") return Keyword::MeshTFace;
            if (word == "LINEOBJECT") return Keyword::LineObject;
            break;
        case 11:
            if (word == "SUBMATERIAL") return Keyword::SubMaterial;
            if (word == "MESH_VERTEX") return Keyword::MeshVertex;
            break;
        case 12:
            if (word == "MESH_FACEMAP") return Keyword::MeshFaceMap;
            if (word == "MATERIAL_REF") return Keyword::MaterialRef;
            break;
        case 13:
            if (word == "DISPLAY_CLASS") return Keyword::DisplayClass;
            if (word == "MESH_NUMFACES") return Keyword::MeshNumFaces;
            break;
        case 14:
            if (word == "MATERIAL_COUNT") return Keyword::MaterialCount;
            if (word == "MESH_NUMVERTEX") return Keyword::MeshNumVertex;
            break;
        case 15:
            if (word == "MESH_FACENORMAL") return Keyword::MeshFaceNormal;
            if (word == "WIREFRAME_COLOR") return Keyword::WireframeColor;
            if (word == "COLLISION_PLANE") return Keyword::CollisionPlane;
            if (word == "MESH_NUMTVERTEX") return Keyword::MeshNumTVertex;
            if (word == "MESH_NUMTVFACES") return Keyword::MeshNumTVFaces;
            if (word == "MESH_NUMCVERTEX") return Keyword::Listed;
            break;
        case 16:
            if (word == "MATERIAL_DIFFUSE") return Keyword::MaterialDiffuse;
            if (word == "MESH_FACEMAPVERT") return Keyword::MeshFaceMapVert;
            if (word == "COLLISION_PLANES") return Keyword::CollisionPlanes;
            break;
        case 17:
            if (word == "COLLISION_VOLUMES") return Keyword::CollisionVolumes;
            if (word == "SHAPE_VERTEXCOUNT") return Keyword::ShapeVertexCount;
            if (word == "SHAPE_VERTEX_KNOT") return Keyword::ShapeVertexKnot;
            if (word == "MESH_VERTEXNORMAL") return Keyword::Listed;
            break;
        case 19:
            if (word == "SHAPE_VERTEX_INTERP") return Keyword::ShapeVertexInterp;
            break;
        case 20:
            if (word == "SCENE_AMBIENT_STATIC") return Keyword::SceneAmbientStatic;
            break;
        default: break;
    }
    return Keyword::Other;
}

class Parser {
public:
    // Keeps references, so input and result must outlive the parser; the objects inside `out` must
    // exist already, since they are used without a null check.
    Parser(AseInput& in, ParsedScene& out, int displayClass) : in_(in), out_(out), displayClass_(displayClass) {}

    void scan() {
        for (;;) {
            int ch = scanChar(in_);
            if (ch == '*') {
                // Matched in place: a keyword gets no string of its own.
                keyword(scanKeyword(in_));
            } else if (ch == '}') {
                skipLine(in_);
            } else if (ch == '\n') {
                break;
            }
        }
        noteVolumeLeftOut();
        noteObjectCounts();
        if (!recognised_) out_.leftOut.notAScene = kFormatName;
        out_.scene->applyTextureFaces();
        out_.polyList->createFromScene(*out_.scene, &out_.leftOut);
    }

private:
    // Does nothing when no block is open, so callers need not check. The move leaves `material_`
    // unusable until openMaterial assigns a fresh one.
    void registerMaterial() {
        if (materialOpen_) {
            out_.cupboard->add(std::move(material_));
            materialOpen_ = false;
        }
    }

    // Overwrites `material_`, so a block still open must be registered first. A subNumber of -1
    // marks a *MATERIAL block; those of *SUBMATERIAL count from 0 after it.
    void openMaterial(int32_t number, int32_t subNumber) {
        material_ = Material{};
        material_.number = number;
        material_.subNumber = subNumber;
        materialOpen_ = true;
    }

    // A segment with a non-finite end is left out; its ends still chain to the neighbouring segments.
    void pointStep(float x, float y, float z) {
        // The first point of a line has nothing to join and is just remembered, so n points make
        // n-1 segments. If the second of four points is not finite, segments 1-2 and 2-3 are
        // counted as left out and 3-4 is added.
        if (hasPrevious_) {
            if (finitePoint(prevX_, prevY_, prevZ_) && finitePoint(x, y, z))
                out_.lineList->Add(GPLLine::Segment(prevX_, prevY_, prevZ_, x, y, z, lineRed_, lineGreen_, lineBlue_));
            else
                ++out_.leftOut.segmentsNotFinite;
        }
        // Stored even when not finite; otherwise the next segment would bridge the gap from the
        // last good point.
        prevX_ = x;
        prevY_ = y;
        prevZ_ = z;
        hasPrevious_ = true;
    }

    void readPoint(bool dropLeadingInt) {
        // Points are joined in file order, so their number is not needed, but it must be consumed
        // or it would be read as x.
        if (dropLeadingInt) scanInt(in_);
        float x = scanFloat(in_);
        float y = scanFloat(in_);
        float z = scanFloat(in_);
        skipLine(in_);
        pointStep(x, y, z);
    }

    // The labels (A:, AB:, *MESH_SMOOTHING, ...) are passed over by position, whatever they say.
    void faceLine() {
        Face face;
        face.index = scanInt(in_);
        scanChar(in_);
        skipWord(in_);
        face.a = scanInt(in_);
        skipWord(in_);
        face.b = scanInt(in_);
        skipWord(in_);
        face.c = scanInt(in_);
        for (int i = 0; i < 3; ++i) {
            skipWord(in_);
            scanInt(in_);
        }
        const bool smoothingLabelled = scanKeyword(in_) == kSmoothingLabel;
        face.smoothing = scanInt(in_);
        // A face in several smoothing groups lists them as 1,2,...; only the first is kept.
        while (in_.peek() == ',') {
            in_.get();
            scanInt(in_);
        }
        const bool materialLabelled = scanKeyword(in_) == kMaterialIdLabel;
        face.materialId = scanInt(in_);
        face.displayClass = displayClass_;
        if (mesh_) {
            mesh_->addFace(face);
            if (!smoothingLabelled || !materialLabelled) ++object_.unlabelledFaces;
        } else {
            ++out_.leftOut.facesWithoutObject;
        }
    }

    // Compares the current object's records with the counts it declared, once the object is complete.
    void noteObjectCounts() {
        if (!mesh_) return;
        const std::array<int64_t, 4> read = {
            static_cast<int64_t>(mesh_->faces.size()), static_cast<int64_t>(mesh_->vertices.size()),
            static_cast<int64_t>(mesh_->tvertices.size()), static_cast<int64_t>(mesh_->tfaces.size())};
        for (size_t kind = 0; kind < read.size(); ++kind) {
            const std::optional<int64_t> declared = object_.declared[kind];
            if (!declared || *declared == read[kind]) continue;
            CountMismatch m{.object = objectNumber_,
                            .name = object_.name,
                            .records = static_cast<MeshRecord>(kind),
                            .declared = *declared,
                            .read = read[kind],
                            .hint = {}};
            // A face line without its two last labels reads the next face line's keyword and number in their
            // place, and the rest of that line is lost: the likely cause of faces missing.
            if (m.records == MeshRecord::Faces && m.read < m.declared && object_.unlabelledFaces > 0)
                m.hint = "its face lines lack *MESH_SMOOTHING or *MESH_MTLID, and each took the next face for them";
            out_.leftOut.counts.push_back(std::move(m));
        }
    }

    void addTVertex(const TVertex& t) {
        if (!mesh_) {
            ++out_.leftOut.textureVerticesWithoutObject;
            return;
        }
        mesh_->addTVertex(t);
        if (!finitePoint(t.u, t.v, t.w)) ++out_.leftOut.textureVerticesNotFinite;
    }

    void addTFace(const TFace& t) {
        if (mesh_)
            mesh_->addTFace(t);
        else
            ++out_.leftOut.textureFacesWithoutObject;
    }

    // Every declaration counts records still to come for the current object, so a second one (a further
    // mapping channel, another frame of the mesh) adds to the first.
    void declare(MeshRecord records) {
        if (mesh_) {
            if (const std::optional<int64_t> count = declaredCount(restOfLine(in_))) {
                std::optional<int64_t>& declared = object_.declared[static_cast<size_t>(records)];
                declared = std::min(declared.value_or(0) + *count, kCountCap);
            }
        }
        skipLine(in_);
    }

    void noteColour(float r, float g, float b) {
        if (!finitePoint(r, g, b)) ++out_.leftOut.coloursNotFinite;
    }

    // A volume still waiting for its declared planes when the next one begins or the input ends.
    void noteVolumeLeftOut() {
        if (pendingVolume_)
            out_.leftOut.volumes.push_back(VolumeLeftOut{volumeNumber_, volumeDeclared_, pendingVolume_->Count()});
    }

    void keyword(std::string_view word);

    AseInput& in_;
    ParsedScene& out_;
    int displayClass_;  // given to each face read; *DISPLAY_CLASS changes it for the faces after it
    // The block being read while `materialOpen_`, registered when the next one begins.
    Material material_;
    bool materialOpen_ = false;
    int materialCounter_ = -2;
    int subMaterialCounter_ = -2;
    // The object of the last GEOMOBJECT, already in the scene; none before the first.
    GeomObject* mesh_ = nullptr;
    int faceMapCounter_ = 0;
    int faceMapVertexCounter_ = 0;
    bool lineMode_ = false;
    bool hasPrevious_ = false;
    float prevX_ = 0, prevY_ = 0, prevZ_ = 0;
    float lineRed_ = 0.75f, lineGreen_ = 0.5f, lineBlue_ = 1.0f;
    // The volume being read; once handed to the collisions it is only referred to, until the next one begins.
    std::optional<Volume> pendingVolume_;
    Volume* volume_ = nullptr;
    // Counts down in wrapping 32-bit arithmetic: a declared -2^31 wraps to 2^31 - 1 at its first plane,
    // so that volume, like any whose count is never met, stays out.
    int32_t planesRemaining_ = 0;
    int32_t volumeDeclared_ = 0;
    int64_t volumeNumber_ = 0;
    // What the current object says of itself, for the warnings; its records are counted by the object.
    struct ObjectNotes {
        std::string name;
        bool named = false;  // the first *NODE_NAME names it; later ones belong to its parts and to other objects
        std::array<std::optional<int64_t>, 4> declared{};  // by MeshRecord
        int64_t unlabelledFaces = 0;
    };
    ObjectNotes object_;
    int64_t objectNumber_ = 0;
    bool recognised_ = false;  // some keyword of the scan was found
};

void Parser::keyword(std::string_view word) {
    const Keyword kind = classify(word);
    // The scene block that opens every export counts too: a scene exported empty is a scene.
    if (!recognised_ && ((kind != Keyword::Other && kind != Keyword::NodeName) || word.starts_with(kSceneBlock)))
        recognised_ = true;
    switch (kind) {
        case Keyword::NodeName:
            if (mesh_ && !object_.named) {
                object_.name = nodeName(restOfLine(in_));
                object_.named = true;
            }
            skipLine(in_);
            break;
        case Keyword::MeshNumVertex: declare(MeshRecord::Vertices); break;
        case Keyword::MeshNumFaces: declare(MeshRecord::Faces); break;
        case Keyword::MeshNumTVertex: declare(MeshRecord::TextureVertices); break;
        case Keyword::MeshNumTVFaces: declare(MeshRecord::TextureFaces); break;
        case Keyword::Listed: skipLine(in_); break;
        case Keyword::SceneAmbientStatic:
            scanFloat(in_);
            scanFloat(in_);
            scanFloat(in_);
            break;
        case Keyword::MaterialCount:
        case Keyword::NumSubMtls:
        case Keyword::CollisionVolumes:
            scanInt(in_);
            skipLine(in_);
            break;
        case Keyword::Material:
            registerMaterial();
            materialCounter_ = materialCounter_ == -2 ? 0 : materialCounter_ + 1;
            openMaterial(materialCounter_, -1);
            skipLine(in_);
            subMaterialCounter_ = -1;
            break;
        case Keyword::MaterialDiffuse: {
            float r = scanFloat(in_);
            float g = scanFloat(in_);
            float b = scanFloat(in_);
            if (materialOpen_) {
                material_.setColour(r, g, b);
                noteColour(r, g, b);
            }
            skipLine(in_);
            break;
        }
        case Keyword::SubMaterial:
            registerMaterial();
            ++subMaterialCounter_;
            openMaterial(materialCounter_, subMaterialCounter_);
            skipLine(in_);
            break;
        case Keyword::Bitmap: {
            std::string text = scanText(in_);
            if (materialOpen_) material_.setTexture(std::move(text));
            skipLine(in_);
            break;
        }
        case Keyword::GeomObject:
            lineMode_ = false;
            if (materialOpen_) {
                registerMaterial();
                ++subMaterialCounter_;
            }
            skipLine(in_);
            noteObjectCounts();
            mesh_ = &out_.scene->add(GeomObject{});
            object_ = ObjectNotes{};
            ++objectNumber_;
            faceMapCounter_ = 0;
            faceMapVertexCounter_ = 0;
            break;
        case Keyword::MeshVertex:
            if (lineMode_) {
                readPoint(true);
            } else {
                // A braced list reads its fields in the order written, whether or not a mesh takes the record.
                const Vertex v{.index = scanInt(in_), .x = scanFloat(in_), .y = scanFloat(in_), .z = scanFloat(in_)};
                if (mesh_)
                    mesh_->addVertex(v);
                else
                    ++out_.leftOut.verticesWithoutObject;
            }
            break;
        case Keyword::MeshFace: faceLine(); break;
        case Keyword::MeshTVert: {
            const TVertex t{.index = scanInt(in_), .u = scanFloat(in_), .v = scanFloat(in_), .w = scanFloat(in_)};
            addTVertex(t);
            break;
        }
        case Keyword::MeshTFace: {
            const TFace t{.index = scanInt(in_), .a = scanInt(in_), .b = scanInt(in_), .c = scanInt(in_)};
            addTFace(t);
            break;
        }
        case Keyword::MeshFaceMap: {
            const int32_t first = faceMapVertexCounter_;
            addTFace(TFace{.index = faceMapCounter_, .a = first, .b = first + 1, .c = first + 2});
            ++faceMapCounter_;
            skipLine(in_);
            break;
        }
        case Keyword::MeshFaceMapVert: {
            const TVertex t{
                .index = faceMapVertexCounter_, .u = scanFloat(in_), .v = scanFloat(in_), .w = scanFloat(in_)};
            ++faceMapVertexCounter_;
            skipLine(in_);
            addTVertex(t);
            break;
        }
        case Keyword::MeshFaceNormal: {
            const Normal n{.index = scanInt(in_), .x = scanFloat(in_), .y = scanFloat(in_), .z = scanFloat(in_)};
            if (mesh_) mesh_->addNormal(n);
            skipLine(in_);
            break;
        }
        case Keyword::MaterialRef: {
            int value = scanInt(in_);
            if (mesh_) mesh_->setMaterialRef(value);
            skipLine(in_);
            break;
        }
        case Keyword::WireframeColor:
            lineRed_ = scanFloat(in_);
            lineGreen_ = scanFloat(in_);
            lineBlue_ = scanFloat(in_);
            if (mesh_) mesh_->setColour(lineRed_, lineGreen_, lineBlue_);
            noteColour(lineRed_, lineGreen_, lineBlue_);
            skipLine(in_);
            break;
        case Keyword::LineObject:
            lineMode_ = true;
            hasPrevious_ = false;
            break;
        case Keyword::LineColor:
            lineRed_ = scanFloat(in_);
            lineGreen_ = scanFloat(in_);
            lineBlue_ = scanFloat(in_);
            noteColour(lineRed_, lineGreen_, lineBlue_);
            skipLine(in_);
            break;
        case Keyword::DisplayClass:
            displayClass_ = scanInt(in_);
            skipLine(in_);
            break;
        case Keyword::CollisionPlanes:
            planesRemaining_ = scanInt(in_);
            skipLine(in_);
            noteVolumeLeftOut();
            volumeDeclared_ = planesRemaining_;
            ++volumeNumber_;
            pendingVolume_.emplace();
            volume_ = &*pendingVolume_;
            break;
        case Keyword::CollisionPlane: {
            int number = scanInt(in_);
            float a = scanFloat(in_);
            float b = scanFloat(in_);
            float c = scanFloat(in_);
            float d = scanFloat(in_);
            skipLine(in_);
            planesRemaining_ = static_cast<int32_t>(static_cast<uint32_t>(planesRemaining_) - 1u);
            if (volume_) {
                volume_->Add(VolumePlane{.a = a, .b = b, .c = c, .d = d, .number = number});
                if (!finitePoint(a, b, c) || !std::isfinite(d)) ++out_.leftOut.planesNotFinite;
            } else {
                ++out_.leftOut.planesWithoutVolume;
            }
            // Planes beyond the announced count join the volume already handed over.
            if (planesRemaining_ <= 0 && pendingVolume_) {
                volume_ = &out_.collisions->Add(std::move(*pendingVolume_));
                pendingVolume_.reset();
            }
            break;
        }
        case Keyword::ShapeVertexCount:
            skipLine(in_);
            lineMode_ = true;
            hasPrevious_ = false;
            break;
        case Keyword::ShapeVertexKnot:
        case Keyword::ShapeVertexInterp:
            lineMode_ = true;
            readPoint(true);
            break;
        case Keyword::Other:
            // Every unknown word: the rest of the line is dropped.
            skipLine(in_);
            break;
    }
}

}  // namespace

ParsedScene parseAse(AseInput& in, int displayClass) {
    ParsedScene out = ParsedScene::empty();
    Parser(in, out, displayClass).scan();
    return out;
}

}  // namespace ase2bzm
