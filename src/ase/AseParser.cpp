// The flat keyword scan: each keyword acts on the parser state earlier keywords left behind.
#include "ase/AseParser.h"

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

// Turns ASE text into a scene, materials, line segments and collision volumes in one forward pass.
// parseAse creates the result objects, then Parser::scan looks for a '*', takes the word behind
// it, and classify picks the case in Parser::keyword that reads the values. Block nesting is not
// tracked: the open material, the current mesh, the line mode and the pending volume, all left by
// earlier keywords, decide where a record goes. When the text ends, scan notes an unfinished
// volume, applies the texture faces and then builds the polygon list from the scene.
ParsedScene::ParsedScene() = default;
// Defaulted here and not in the header, which merely forward-declares the owned types: a
// unique_ptr cannot delete an incomplete type.
ParsedScene::~ParsedScene() = default;
ParsedScene::ParsedScene(ParsedScene&&) noexcept = default;
ParsedScene& ParsedScene::operator=(ParsedScene&&) noexcept = default;

namespace {

// scanFloat can give infinity, as for 1e400, and a single such coordinate rejects the point.
bool finitePoint(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// What the scan does for a keyword; Other for every word it drops with the rest of its line.
enum class Keyword : uint8_t {
    Other,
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
    // A new keyword must go under the case of its exact length, or it ends up as Other.
    // MESH_VERTEXNORMAL has 17 characters, matches none of the three words there and becomes Other
    // as well. Case counts: "Bitmap" is not BITMAP.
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
            break;
        case 14:
            if (word == "MATERIAL_COUNT") return Keyword::MaterialCount;
            break;
        case 15:
            if (word == "MESH_FACENORMAL") return Keyword::MeshFaceNormal;
            if (word == "WIREFRAME_COLOR") return Keyword::WireframeColor;
            if (word == "COLLISION_PLANE") return Keyword::CollisionPlane;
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
            break;
        case 19:
            if (word == "SHAPE_VERTEX_INTERP") return Keyword::ShapeVertexInterp;
            break;
        case 20:
            if (word == "SCENE_AMBIENT_STATIC") return Keyword::SceneAmbientStatic;
            break;
        default:
            break;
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
            // Bytes that are neither '*' nor '}' are passed over singly, so a keyword's handler
            // may leave part of its line unread.
            int ch = scanChar(in_);
            if (ch == '*') {
                // Matched in place: a keyword gets no string of its own.
                keyword(scanKeyword(in_));
            } else if (ch == '}') {
                // A closing brace changes no state; it takes the rest of its line with it, a
                // keyword there included.
                skipLine(in_);
            } else if (ch == '\n') {
                break;
            }
        }
        // Has to wait for the end of the text, as a later plane could still have completed the
        // volume.
        noteVolumeLeftOut();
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
        // For "0: A: 1 B: 2 C: 3 AB: 1 ..." this reads 0 and stops at the colon, which scanChar
        // takes. Without that, skipWord would take the colon for the label "A:" and the reads
        // after it would be out of step. A label needs a blank before its number, as skipWord
        // takes the whole run of non-blank bytes.
        face.index = scanInt(in_);
        scanChar(in_);
        skipWord(in_);
        face.a = scanInt(in_);
        skipWord(in_);
        face.b = scanInt(in_);
        skipWord(in_);
        face.c = scanInt(in_);
        // The three edge flags (AB, BC, CA) are read past and not kept.
        for (int i = 0; i < 3; ++i) {
            skipWord(in_);
            scanInt(in_);
        }
        skipWord(in_);
        // With no group written, scanInt stops at the '*' of the next label, consumes nothing of
        // it and gives 0, so the skipWord below still meets that label.
        face.smoothing = scanInt(in_);
        // A face in several smoothing groups lists them as 1,2,...; only the first is kept.
        while (in_.peek() == ',') {
            // Left unread, ",2" would be skipped as the label, and the material id would then be
            // read from the real label as 0.
            in_.get();
            scanInt(in_);
        }
        skipWord(in_);
        face.materialId = scanInt(in_);
        face.displayClass = displayClass_;
        // The line is consumed either way; a face before the first *GEOMOBJECT is dropped, as are
        // the other mesh records.
        if (mesh_) mesh_->addFace(face);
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
    // -2 means no *MATERIAL yet. The sequence MATERIAL, SUBMATERIAL, SUBMATERIAL, MATERIAL gives
    // the pairs (0,-1), (0,0), (0,1), (1,-1).
    int materialCounter_ = -2;
    int subMaterialCounter_ = -2;
    // The object of the last GEOMOBJECT, already in the scene; none before the first.
    GeomObject* mesh_ = nullptr;
    // Face map records get their indices from these two counters, which restart with each
    // *GEOMOBJECT.
    int faceMapCounter_ = 0;
    int faceMapVertexCounter_ = 0;
    // Decides whether *MESH_VERTEX is a point of a line or a vertex of the mesh.
    bool lineMode_ = false;
    bool hasPrevious_ = false;
    float prevX_ = 0, prevY_ = 0, prevZ_ = 0;
    // Stays in force across line objects until *LINECOLOR or *WIREFRAME_COLOR replaces it.
    float lineRed_ = 0.75f, lineGreen_ = 0.5f, lineBlue_ = 1.0f;
    // The volume being read; once handed to the collisions it is only referred to, until the next one begins.
    std::optional<Volume> pendingVolume_;
    // Points into `pendingVolume_` while planes are still due, then at the volume held by the
    // collisions; null before the first *COLLISION_PLANES, when planes are dropped.
    Volume* volume_ = nullptr;
    // Counts down in wrapping 32-bit arithmetic: a declared -2^31 wraps to 2^31 - 1 at its first plane,
    // so that volume, like any whose count is never met, stays out.
    int32_t planesRemaining_ = 0;
    int32_t volumeDeclared_ = 0;
    // Raised before a volume is begun, so the first one is number 1.
    int64_t volumeNumber_ = 0;
};

// Starts with the input right behind the word. Values are consumed even when no object takes them,
// which keeps the scan in step with the text.
void Parser::keyword(std::string_view word) {
    switch (classify(word)) {
        case Keyword::SceneAmbientStatic:
            scanFloat(in_);
            scanFloat(in_);
            scanFloat(in_);
            break;
        case Keyword::MaterialCount:
        case Keyword::NumSubMtls:
        case Keyword::CollisionVolumes:
            // Declared counts are ignored; materials and volumes are numbered as their blocks
            // arrive.
            scanInt(in_);
            skipLine(in_);
            break;
        case Keyword::Material:
            registerMaterial();
            materialCounter_ = materialCounter_ == -2 ? 0 : materialCounter_ + 1;
            openMaterial(materialCounter_, -1);
            skipLine(in_);
            // Set back so that the first *SUBMATERIAL, which increments before use, gets 0.
            subMaterialCounter_ = -1;
            break;
        case Keyword::MaterialDiffuse: {
            // Separate statements fix the reading order; as arguments of one call the three reads
            // could run in any order.
            float r = scanFloat(in_);
            float g = scanFloat(in_);
            float b = scanFloat(in_);
            if (materialOpen_) material_.setColour(r, g, b);
            skipLine(in_);
            break;
        }
        case Keyword::SubMaterial:
            // The parent, if still open, is registered here as an entry of its own, before its
            // first sub-material replaces it.
            registerMaterial();
            ++subMaterialCounter_;
            openMaterial(materialCounter_, subMaterialCounter_);
            skipLine(in_);
            break;
        case Keyword::Bitmap: {
            // Blanks inside the text are kept and quotes removed, so a path with spaces stays
            // whole.
            std::string text = scanText(in_);
            if (materialOpen_) material_.setTexture(std::move(text));
            skipLine(in_);
            break;
        }
        case Keyword::GeomObject:
            lineMode_ = false;
            if (materialOpen_) {
                // The first object ends the last material block; without this, a later *BITMAP or
                // *MATERIAL_DIFFUSE would still change that material.
                registerMaterial();
                ++subMaterialCounter_;
            }
            skipLine(in_);
            // Records go straight into the scene's own object. The pointer is replaced at each
            // add, so no older one is used after the scene has grown.
            mesh_ = &out_.scene->add(GeomObject{});
            faceMapCounter_ = 0;
            faceMapVertexCounter_ = 0;
            break;
        case Keyword::MeshVertex:
            if (lineMode_) {
                readPoint(true);
            } else {
                // A braced list reads its fields in the order written, whether or not a mesh takes the record.
                const Vertex v{.index = scanInt(in_), .x = scanFloat(in_), .y = scanFloat(in_), .z = scanFloat(in_)};
                if (mesh_) mesh_->addVertex(v);
            }
            break;
        case Keyword::MeshFace:
            faceLine();
            break;
        case Keyword::MeshTVert: {
            const TVertex t{.index = scanInt(in_), .u = scanFloat(in_), .v = scanFloat(in_), .w = scanFloat(in_)};
            if (mesh_) mesh_->addTVertex(t);
            break;
        }
        case Keyword::MeshTFace: {
            const TFace t{.index = scanInt(in_), .a = scanInt(in_), .b = scanInt(in_), .c = scanInt(in_)};
            if (mesh_) mesh_->addTFace(t);
            break;
        }
        case Keyword::MeshFaceMap: {
            // The face is added before its vertices are read and refers ahead to them. After one
            // face map with three vertices the counter is 3, so the second gets index 1 and
            // corners 3, 4, 5.
            const int32_t first = faceMapVertexCounter_;
            if (mesh_) mesh_->addTFace(TFace{.index = faceMapCounter_, .a = first, .b = first + 1, .c = first + 2});
            ++faceMapCounter_;
            skipLine(in_);
            break;
        }
        case Keyword::MeshFaceMapVert: {
            const TVertex t{
                .index = faceMapVertexCounter_, .u = scanFloat(in_), .v = scanFloat(in_), .w = scanFloat(in_)};
            ++faceMapVertexCounter_;
            skipLine(in_);
            if (mesh_) mesh_->addTVertex(t);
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
            // Shares its fields with *LINECOLOR, so an object's wireframe colour also colours
            // later lines that set none.
            lineRed_ = scanFloat(in_);
            lineGreen_ = scanFloat(in_);
            lineBlue_ = scanFloat(in_);
            if (mesh_) mesh_->setColour(lineRed_, lineGreen_, lineBlue_);
            skipLine(in_);
            break;
        case Keyword::LineObject:
            lineMode_ = true;
            // Keeps the new line from being joined to the end of the one before.
            hasPrevious_ = false;
            break;
        case Keyword::LineColor:
            lineRed_ = scanFloat(in_);
            lineGreen_ = scanFloat(in_);
            lineBlue_ = scanFloat(in_);
            skipLine(in_);
            break;
        case Keyword::DisplayClass:
            displayClass_ = scanInt(in_);
            skipLine(in_);
            break;
        case Keyword::CollisionPlanes:
            planesRemaining_ = scanInt(in_);
            skipLine(in_);
            // Must come before the number, the declared count and the volume are replaced below,
            // since it reports the old ones.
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
            // Declared 2, the count goes to 1 and then 0, where the volume is handed over.
            // Declared 0, the first plane takes it to -1 and hands it over at once. The unsigned
            // step avoids signed overflow.
            planesRemaining_ = static_cast<int32_t>(static_cast<uint32_t>(planesRemaining_) - 1u);
            // Added before the count is tested, so the last declared plane is already in the
            // volume when it moves.
            if (volume_) volume_->Add(VolumePlane{.a = a, .b = b, .c = c, .d = d, .number = number});
            // Planes beyond the announced count join the volume already handed over.
            if (planesRemaining_ <= 0 && pendingVolume_) {
                // `volume_` is pointed at the moved volume before the reset below destroys the one
                // it referred to.
                volume_ = &out_.collisions->Add(std::move(*pendingVolume_));
                // Emptying it marks the volume as delivered: it is not added twice, nor noted as
                // left out.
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
            // The chain is not broken here; *SHAPE_VERTEXCOUNT does that, so knots and
            // interpolated points join in file order.
            lineMode_ = true;
            readPoint(true);
            break;
        case Keyword::Other:
            // MESH_NUMVERTEX, MESH_NUMFACES, MESH_NUMTVERTEX, MESH_NUMTVFACES, MESH_NUMCVERTEX,
            // MESH_VERTEXNORMAL and every unknown word: the rest of the line is dropped.
            skipLine(in_);
            break;
    }
}

}  // namespace

ParsedScene parseAse(AseInput& in, int displayClass) {
    ParsedScene out;
    // All five objects are made before the scan, which dereferences them unchecked.
    out.scene = std::make_unique<Scene>();
    out.cupboard = std::make_unique<Cupboard>();
    out.polyList = std::make_unique<PolyList>();
    out.collisions = std::make_unique<Collisions>();
    out.lineList = std::make_unique<LineList>();
    // The parser is a temporary, so its references and pointers into `out` are gone before `out`
    // is returned.
    Parser(in, out, displayClass).scan();
    return out;
}

}  // namespace ase2bzm
