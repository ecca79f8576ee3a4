// The 3D view's page: the viewer's scripts and the level as base64 typed arrays, with nothing fetched from outside.
#include "dump/HtmlView.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "dump/Base64.h"
#include "dump/BspPaths.h"
#include "dump/CollisionMeshes.h"
#include "dump/Palette.h"
#include "dump/TextureFiles.h"
#include "nodes/PolygonNodes.h"

namespace ase2bzm::dump {

namespace assets {
// Built from third_party/three and HtmlViewer.js by the embed_assets build step (base64, licence as text).
extern const char kThreeCore[];
extern const char kThreeModule[];
extern const char kOrbitControls[];
extern const char kViewerScript[];
extern const char kThreeLicence[];
}  // namespace assets

namespace {

// Typed arrays go into the page as the little-endian bytes a browser's typed arrays read.
template <class T>
void AppendLittleEndian(std::vector<unsigned char>& out, T value) {
    // The value is copied to raw bytes, since reading a float through an integer pointer would
    // break the aliasing rules. On a big-endian host the bytes are then reversed, so the uint32_t
    // 1 is stored as 01 00 00 00 whichever machine writes the page.
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof raw);
    out.insert(out.end(), raw, raw + sizeof raw);
}

// A growing byte buffer that mixes no type information into its bytes. The element type is chosen
// by the method called, so one Array must be filled through one method, and the page's reader must
// use the matching typed array.
class Array {
public:
    // Narrows to a 32-bit float, about seven significant digits, which halves the size against
    // doubles.
    void F32(double v) { AppendLittleEndian(bytes_, static_cast<float>(v)); }
    void U32(uint32_t v) { AppendLittleEndian(bytes_, v); }
    void I32(int32_t v) { AppendLittleEndian(bytes_, v); }
    void U8(uint8_t v) { bytes_.push_back(v); }
    const std::vector<unsigned char>& Bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// A JSON string, safe inside a <script> element: '<' never appears, bytes that are not UTF-8 text are
// shown as \xNN (as the other views show them).
void AppendJsonString(std::string& out, const std::string& raw) {
    const std::string text = Printable(raw);
    out += '"';
    for (const char ch : text) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '<': out += "\\u003c"; break;
            case '>': out += "\\u003e"; break;
            case '&': out += "\\u0026"; break;
            default: out += ch;
        }
    }
    out += '"';
}

// The key is written without escaping, so it must be plain text such as the literals passed here.
// The caller has to append a value next.
void AppendKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

// Writes the whole member including a trailing comma, so another member must follow it in the same
// object. JSON allows no comma before the closing brace; a last member has to be written by hand,
// as Volumes does for its triangles.
void AppendArray(std::string& out, const char* key, const Array& array) {
    AppendKey(out, key);
    out += '"';
    AppendBase64(out, array.Bytes().data(), array.Bytes().size());
    out += "\",";
}

// Nine significant digits are enough to tell any two floats apart: 0.1f comes out as 0.100000001.
// The value must be finite, because printf's inf and nan are not JSON.
void AppendNumber(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    out += text;
}

// The selectors name ids and classes set in kPanels, and #view is the canvas written by Run, so
// renaming an id means changing both places.
constexpr const char* kStyle = R"(
html,body{margin:0;height:100%;overflow:hidden;background:#1e2227;color:#e8e8e8;font:13px/1.4 'DejaVu Sans',sans-serif}
#view{position:fixed;inset:0;width:100%;height:100%;display:block}
.panel{position:fixed;background:rgba(20,23,27,.86);border:1px solid #3a414a;border-radius:6px;padding:8px 10px;max-width:360px}
#info{left:10px;top:10px;max-height:45vh;overflow:auto}#controls{right:10px;top:10px}
#bsp{left:10px;bottom:10px;max-width:560px;max-height:40vh;overflow:auto}
#title{font-weight:bold;font-size:15px}#facts,#path{white-space:pre-wrap;margin:4px 0 0}
#legend{max-height:40vh;overflow:auto;margin-top:6px}.swatch{display:inline-block;width:14px;height:10px;margin-right:6px;border:1px solid #000}
.missing{color:#ffb37a;margin-top:4px}label{display:block}button{margin:2px 4px 2px 0}
#status{display:none}body.bare .panel{display:none}
)";

constexpr const char* kPanels = R"(
<div class="panel" id="info"><div id="title"></div><pre id="facts"></pre><div id="legend"></div></div>
<div class="panel" id="controls">
<button id="reset">Reset view</button><button id="mode">Fly (WASD)</button>
<label>Colour by <select id="colour"><option value="texture">texture</option><option value="depth">BSP depth</option><option value="leaf">BSP leaf</option></select></label>
<label><input type="checkbox" id="t-volumes"> collision volumes</label>
<label><input type="checkbox" id="t-points"> line points</label>
<label><input type="checkbox" id="t-wire"> wireframe</label>
<label><input type="checkbox" id="t-back"> back faces</label>
<label><input type="checkbox" id="t-planes"> splitting planes of the path</label>
<label>Tree down to depth <span id="depth-value"></span><br><input type="range" id="depth" min="0" max="1" step="1" style="width:100%"></label>
</div>
<div class="panel" id="bsp"><pre id="path"></pre></div>
<pre id="status"></pre>
)";

// Collects the notes in a fixed order: undrawable records, then collision volumes from the
// constructor, then textures while Run writes the page. Run is meant to be called once, since a
// second call would add the texture notes again.
class PageWriter {
public:
    PageWriter(const BzmFile& file, const Level& level, const HtmlOptions& options, std::vector<std::string>& notes)
        : file_(file), level_(level), options_(options), notes_(notes), paths_(file) {
        NoteUndrawable(level, notes);
        volumes_ = BuildCollisionMeshes(level, notes);
    }

    std::string Run() {
        std::string page;
        page += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
        // The page may use only what it carries: a browser refuses anything else, and says so.
        page +=
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'unsafe-inline' "
            "data:; style-src 'unsafe-inline'; img-src data: blob:; connect-src data: blob:\">\n";
        // The escapes are the UTF-8 bytes of an em dash, matching the charset declared above. The
        // space after \x94 is needed: a hex escape takes all the hex digits that follow, so it
        // would otherwise swallow the 3D.
        page += "<title>" + MarkupEscaped(file_.name) + " \xE2\x80\x94 3D view</title>\n";
        page += "<!--\nThe viewer is made with three.js, included below under this licence:\n\n";
        // The licence is inserted as it stands inside an HTML comment, so its text must not
        // contain the sequence that closes one.
        page += assets::kThreeLicence;
        page += "-->\n<style>";
        page += kStyle;
        // The modules import one another by these bare names. A data: URL is no base for relative
        // paths, so a module that imports another file needs an entry here under exactly the name
        // it uses. The map stands ahead of the module script, which can resolve 'viewer' only
        // through it.
        page += "</style>\n<script type=\"importmap\">{\"imports\":{";
        page += "\"three\":\"data:text/javascript;base64,";
        page += assets::kThreeModule;
        page += "\",\"three/core\":\"data:text/javascript;base64,";
        page += assets::kThreeCore;
        page += "\",\"three/addons/controls/OrbitControls.js\":\"data:text/javascript;base64,";
        page += assets::kOrbitControls;
        page += "\",\"viewer\":\"data:text/javascript;base64,";
        page += assets::kViewerScript;
        page += "\"}}</script>\n</head><body>\n<canvas id=\"view\"></canvas>";
        page += kPanels;
        // The browser does not execute a script of this type; it just keeps the text. That text
        // still ends at the first closing script tag, which is why strings go through
        // AppendJsonString.
        page += "<script id=\"level\" type=\"application/json\">";
        Data(page);
        // Module scripts run after the document is parsed, so the canvas, the panels and the level
        // data are in place when the viewer starts.
        page += "</script>\n<script type=\"module\">import 'viewer';</script>\n</body></html>\n";
        return page;
    }

private:
    // Textures, Geometry and Tree each end with a comma and Volumes does not, so Volumes must stay
    // last. A new section belongs before it and has to end with a comma.
    void Data(std::string& out) {
        out += '{';
        AppendKey(out, "name");
        AppendJsonString(out, file_.name);
        out += ',';
        AppendKey(out, "colourBy");
        out += options_.colourBy == ColourBy::kDepth  ? "\"depth\","
               : options_.colourBy == ColourBy::kLeaf ? "\"leaf\","
                                                      : "\"texture\",";
        AppendKey(out, "box");
        if (level_.hasBox) {
            out += "{\"min\":[";
            for (int k = 0; k < 3; ++k) {
                if (k) out += ',';
                AppendNumber(out, level_.boxMin[static_cast<size_t>(k)]);
            }
            out += "],\"max\":[";
            for (int k = 0; k < 3; ++k) {
                if (k) out += ',';
                AppendNumber(out, level_.boxMax[static_cast<size_t>(k)]);
            }
            out += "]},";
        } else {
            out += "null,";
        }
        Textures(out);
        Geometry(out);
        Tree(out);
        Volumes(out);
        out += '}';
    }

    // Each texture gets an entry, even one that no polygon uses, so a position in the page's list
    // equals the position in level_.textures. PaletteColour takes the same index.
    void Textures(std::string& out) {
        std::vector<std::string> missing;
        AppendKey(out, "textures");
        out += '[';
        for (size_t i = 0; i < level_.textures.size(); ++i) {
            const LevelTexture& t = level_.textures[i];
            if (i) out += ',';
            out += "{\"name\":";
            AppendJsonString(out, t.name);
            out += ",\"polygons\":" + std::to_string(t.polygons) + ",\"colour\":[";
            const Rgb colour = PaletteColour(i);
            out += std::to_string(colour[0]) + ',' + std::to_string(colour[1]) + ',' + std::to_string(colour[2]) + ']';
            out += ",\"image\":";
            TexturePicture picture;
            // The picture is looked up just for a named texture that polygons use. Otherwise it
            // keeps its empty dataUri and is written as null below.
            if (options_.withTextures && t.polygons > 0 && !t.name.empty())
                picture = FindTexturePicture(options_.texturesDir, t.name);
            if (picture.dataUri.empty()) {
                out += "null";
                // An unused texture, or a page made without textures, gets null silently. For an
                // empty name no lookup took place, so the note has its own wording instead of
                // picture.problem.
                if (options_.withTextures && t.polygons > 0) {
                    missing.push_back(t.name);
                    notes_.push_back(
                        "texture '" + Printable(t.name) +
                        "': " + (t.name.empty() ? std::string("polygons without a texture name") : picture.problem) +
                        " in '" + options_.texturesDir + "'");
                }
            } else {
                // Written without escaping, so the data URI must hold no quote, backslash or '<'.
                out += '"' + picture.dataUri + '"';
            }
            out += '}';
        }
        out += "],";
        AppendKey(out, "missing");
        out += '[';
        for (size_t i = 0; i < missing.size(); ++i) {
            if (i) out += ',';
            AppendJsonString(out, missing[i].empty() ? "(no texture)" : missing[i]);
        }
        out += "],";
        AppendKey(out, "texturesDir");
        if (options_.withTextures)
            AppendJsonString(out, options_.texturesDir);
        else
            out += "null";
        out += ',';
    }

    void Geometry(std::string& out) {
        // Polygons are flattened into parallel arrays. A triangle followed by a quad gives counts
        // 3, 4 and seven corners, the quad's starting at position 3; uvs then holds 14 floats,
        // while texture, node and slot hold one entry for each polygon. Reordering or skipping a
        // polygon in one array would shift it against the others.
        Array vertices, counts, corners, texture, node, slot, uvs;
        for (const Vec3& v : level_.vertices)
            for (const double c : v) vertices.F32(c);
        std::vector<bool> used(level_.vertices.size(), false);
        for (const LevelPolygon& p : level_.polygons) {
            const std::vector<Corner>& cs = p.node->corners;
            counts.U32(static_cast<uint32_t>(cs.size()));
            for (const Corner& c : cs) {
                corners.U32(static_cast<uint32_t>(c.vertex));
                // The index is not checked here: level_.polygons must hold just polygons whose
                // corners lie inside the vertex pool. The same holds for the ends of level_.lines
                // below.
                used[static_cast<size_t>(c.vertex)] = true;
                if (options_.withTextures) uvs.F32(c.tx), uvs.F32(c.ty);
            }
            texture.U32(static_cast<uint32_t>(p.texture));
            const BspPlace place = paths_.PlaceOf(p);
            node.I32(place.node);
            slot.U8(static_cast<uint8_t>(place.slot));
        }
        Array lines, points;
        for (const LevelLine& line : level_.lines) {
            lines.U32(static_cast<uint32_t>(line.vertex1));
            lines.U32(static_cast<uint32_t>(line.vertex2));
            used[static_cast<size_t>(line.vertex1)] = used[static_cast<size_t>(line.vertex2)] = true;
        }
        // What line objects left in the pool besides their segments' ends: the points where the tree cut them.
        for (size_t v = 0; v < used.size(); ++v)
            if (!used[v]) points.U32(static_cast<uint32_t>(v));
        // Segment ends are added after the unused vertices, with repeats where segments meet. For
        // segments 4-5 and 5-6 and an unused vertex 9, points becomes 9, 4, 5, 5, 6.
        for (const LevelLine& line : level_.lines) {
            points.U32(static_cast<uint32_t>(line.vertex1));
            points.U32(static_cast<uint32_t>(line.vertex2));
        }
        AppendArray(out, "vertices", vertices);
        AppendArray(out, "cornerCounts", counts);
        AppendArray(out, "corners", corners);
        AppendArray(out, "polyTexture", texture);
        AppendArray(out, "polyNode", node);
        AppendArray(out, "polySlot", slot);
        AppendKey(out, "uvs");
        // The key is written even without textures, as null, so a reader can tell that case from a
        // level with no corners, which gives an empty string.
        if (options_.withTextures) {
            out += '"';
            AppendBase64(out, uvs.Bytes().data(), uvs.Bytes().size());
            out += "\",";
        } else {
            out += "null,";
        }
        AppendArray(out, "lines", lines);
        AppendArray(out, "points", points);
    }

    void Tree(std::string& out) {
        // One entry for each node in parent, plane, type and slot, in the order of paths_.Nodes().
        // Type and slot are stored in one byte, so their values must stay below 256.
        Array parent, plane, type, slot, planes;
        for (const BspNode& n : paths_.Nodes()) {
            parent.I32(n.parent);
            plane.I32(n.plane);
            type.U8(static_cast<uint8_t>(n.type));
            slot.U8(static_cast<uint8_t>(n.slot));
        }
        // The whole pool is written, used or not, so that plane indices stay valid: plane i starts
        // at float 4 * i.
        for (const PoolPlane& p : level_.planes) planes.F32(p.a), planes.F32(p.b), planes.F32(p.c), planes.F32(p.d);
        AppendArray(out, "nodeParent", parent);
        AppendArray(out, "nodePlane", plane);
        AppendArray(out, "nodeType", type);
        AppendArray(out, "nodeSlot", slot);
        AppendArray(out, "planes", planes);
    }

    void Volumes(std::string& out) {
        AppendKey(out, "volumes");
        out += '[';
        for (size_t i = 0; i < volumes_.size(); ++i) {
            const VolumeMesh& mesh = volumes_[i].mesh;
            // Declared inside the loop because corner indices count from 0 within each volume's
            // own vertices.
            Array vertices, triangles;
            for (const Point3& p : mesh.vertices)
                for (const double c : p) vertices.F32(c);
            // Each face is split into a fan around its first corner, which works because faces of
            // a convex volume are convex. Five corners give (0,1,2), (0,2,3) and (0,3,4), and the
            // winding stays counter-clockwise seen from outside.
            for (const std::vector<int>& face : mesh.faces)
                for (size_t k = 1; k + 1 < face.size(); ++k)
                    for (const int corner : {face[0], face[k], face[k + 1]})
                        triangles.U32(static_cast<uint32_t>(corner));
            if (i) out += ',';
            out += "{\"number\":" + std::to_string(volumes_[i].number) + ',';
            AppendArray(out, "vertices", vertices);
            // Written without AppendArray, whose trailing comma would be wrong before the closing
            // brace.
            AppendKey(out, "triangles");
            out += '"';
            AppendBase64(out, triangles.Bytes().data(), triangles.Bytes().size());
            out += "\"}";
        }
        out += ']';
    }

    // These references are not owned: the file, level, options and notes must outlive the writer.
    const BzmFile& file_;
    const Level& level_;
    const HtmlOptions& options_;
    std::vector<std::string>& notes_;
    BspPaths paths_;
    std::vector<CollisionMesh> volumes_;
};

}  // namespace

// Returns the finished page as one string and appends to `notes` without clearing what it already
// holds.
std::string HtmlView(const BzmFile& file, const Level& level, const HtmlOptions& options,
                     std::vector<std::string>& notes) {
    return PageWriter(file, level, options, notes).Run();
}

}  // namespace ase2bzm::dump
