// OBJ export: pool vertices, polygons by texture, line segments and collision meshes, with an MTL beside.
#include "dump/ObjExport.h"

#include <cstdio>
#include <set>

#include "dump/CollisionMeshes.h"
#include "dump/NumberText.h"
#include "nodes/PolygonNodes.h"

namespace ase2bzm::dump {

namespace {

// Builds the OBJ and MTL texts in memory from the gathered level. One list of material names,
// parallel to the level's textures, serves both texts, so each `usemtl` finds its `newmtl`.
// Vertices go out first, the pool and then the collision corners, because faces and lines refer to
// them by their running number in the file. Polygons, segments and volumes follow as groups, and
// the materials are written last, once it is known which kinds occur.
constexpr const char* kLineMaterial = "line_segment";
constexpr const char* kCollisionMaterial = "collision_volume";

// True for names a volume's group could have: `collision_12` matches, while `collision_` and
// `collision_a` do not.
bool IsCollisionGroup(const std::string& name) {
    const std::string prefix = "collision_";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// OBJ names end at white space: every byte outside letters, digits, '_', '-' and '.' becomes '_', and
// a name met before, or one of the export's own names, gets a number appended.
std::vector<std::string> MaterialNames(const Level& level) {
    std::set<std::string> used{kLineMaterial, kCollisionMaterial, "lines"};
    std::vector<std::string> names;
    for (const LevelTexture& t : level.textures) {
        std::string name = t.name.empty() ? "untextured" : "";
        for (unsigned char ch : t.name) {
            const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                               ch == '_' || ch == '-' || ch == '.';
            name += plain ? static_cast<char>(ch) : '_';
        }
        std::string unique = name;
        // Textures `a b` and `a_b` become `a_b` and `a_b_2`. A texture named `collision_3` becomes
        // `collision_3_2`, which no longer ends in digits alone after the prefix.
        for (int n = 2; used.count(unique) > 0 || IsCollisionGroup(unique); ++n)
            unique = name + "_" + std::to_string(n);
        used.insert(unique);
        names.push_back(unique);
    }
    return names;
}

void AppendVertex(std::string& out, float x, float y, float z) {
    out += "v ";
    AppendFloat(out, x);
    out += ' ';
    AppendFloat(out, y);
    out += ' ';
    AppendFloat(out, z);
    out += '\n';
}

std::string Materials(const Level& level, const std::vector<std::string>& names, bool lines, bool volumes) {
    std::string mtl = "# Materials of the OBJ export of bzmdump: one per texture name.\n";
    char line[128];
    for (size_t i = 0; i < level.textures.size(); ++i) {
        const LevelTexture& t = level.textures[i];
        // A named Node5 with no polygon under it leaves such an entry; skipping it also avoids
        // dividing by zero below.
        if (t.polygons == 0) continue;
        // The mean of the polygons' colour words, whose low byte is red.
        const double n = 255.0 * t.polygons;
        // Dividing by 255 times the count gives a mean from 0 to 1: two polygons with red 255 and
        // 51 give 306 / 510 = 0.6.
        std::snprintf(line, sizeof line, "Kd %.4f %.4f %.4f\n", t.colourSum[0] / n, t.colourSum[1] / n,
                      t.colourSum[2] / n);
        mtl += "\nnewmtl " + names[i] + "\n" + line;
        // The map takes the texture's own text, not the altered material name.
        if (!t.name.empty()) mtl += "map_Kd " + Printable(t.name) + "\n";
    }
    if (lines) mtl += std::string("\nnewmtl ") + kLineMaterial + "\nKd 0.1000 0.1000 0.1000\n";
    if (volumes) mtl += std::string("\nnewmtl ") + kCollisionMaterial + "\nKd 1.0000 0.3000 0.3000\nd 0.3500\n";
    return mtl;
}

}  // namespace

std::string MtlPathFor(const std::string& objPath) {
    const size_t slash = objPath.find_last_of('/');
    const size_t dot = objPath.find_last_of('.');
    // The dot must lie in the last path component and not open it: `a/b.obj` gives `a/b.mtl`, but
    // `maps.obj/level` gives `maps.obj/level.mtl`. The match is case-sensitive, so `b.OBJ` gives
    // `b.OBJ.mtl`.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) && objPath.substr(dot) == ".obj")
        return objPath.substr(0, dot) + ".mtl";
    return objPath + ".mtl";
}

ObjText ExportObj(const BzmFile& file, const Level& level, const std::string& mtlName,
                  std::vector<std::string>& notes) {
    NoteUndrawable(level, notes);
    const std::vector<CollisionMesh> volumes = BuildCollisionMeshes(level, notes);
    const std::vector<std::string> names = MaterialNames(level);

    ObjText text;
    std::string& obj = text.obj;
    // A rough estimate that saves regrowing; the text may exceed it.
    obj.reserve(level.vertices.size() * 40 + level.polygons.size() * 120);
    obj += "# " + Printable(file.name) + ": " + std::to_string(level.polygons.size()) + " polygons, " +
           std::to_string(level.lines.size()) + " line segments, " + std::to_string(volumes.size()) +
           " collision volumes (bzmdump --obj)\n";
    obj += "mtllib " + mtlName + "\n";
    for (const Vec3& v : level.vertices)
        AppendVertex(obj, static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    // Collision corners follow the pool, as floats like the pool's own values.
    std::vector<size_t> firstVertex;
    // With 8 pool vertices the first volume starts at 9; if it has 6 corners, the next starts at
    // 15.
    size_t next = level.vertices.size() + 1;  // OBJ counts from 1
    for (const CollisionMesh& volume : volumes) {
        firstVertex.push_back(next);
        for (const Point3& p : volume.mesh.vertices)
            AppendVertex(obj, static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        next += volume.mesh.vertices.size();
    }

    // Polygons grouped by texture, each group in tree order.
    std::vector<std::vector<const LevelPolygon*>> byTexture(level.textures.size());
    for (const LevelPolygon& p : level.polygons) byTexture[static_cast<size_t>(p.texture)].push_back(&p);
    // Runs on across groups, as OBJ numbers `vt` lines over the whole file: a triangle takes 1 to
    // 3 and a quad after it 4 to 7.
    long long texCoord = 1;
    for (size_t t = 0; t < byTexture.size(); ++t) {
        // Happens when a texture has no polygons or none that can be drawn.
        if (byTexture[t].empty()) continue;
        obj += "g " + names[t] + "\nusemtl " + names[t] + "\n";
        for (const LevelPolygon* p : byTexture[t]) {
            // The file stores texture y flipped inside its whole-number band; 1 - y undoes that up to
            // whole repeats of the texture.
            for (const Corner& c : p->node->corners) {
                obj += "vt ";
                AppendFloat(obj, static_cast<float>(c.tx));
                obj += ' ';
                AppendFloat(obj, 1.0f - static_cast<float>(c.ty));
                obj += '\n';
            }
            obj += 'f';
            // Must visit the corners in the same order as the `vt` loop, or texture coordinates
            // would land on the wrong corners.
            for (const Corner& c : p->node->corners) {
                obj += ' ';
                AppendInt(obj, static_cast<long long>(c.vertex) + 1);
                obj += '/';
                AppendInt(obj, texCoord++);
            }
            obj += '\n';
        }
    }
    if (!level.lines.empty()) {
        obj += std::string("g lines\nusemtl ") + kLineMaterial + "\n";
        for (const LevelLine& line : level.lines) {
            obj += "l ";
            AppendInt(obj, static_cast<long long>(line.vertex1) + 1);
            obj += ' ';
            AppendInt(obj, static_cast<long long>(line.vertex2) + 1);
            obj += '\n';
        }
    }
    for (size_t i = 0; i < volumes.size(); ++i) {
        obj += "g collision_" + std::to_string(volumes[i].number) + "\nusemtl " + kCollisionMaterial + "\n";
        for (const std::vector<int>& face : volumes[i].mesh.faces) {
            obj += 'f';
            for (int corner : face) {
                obj += ' ';
                // Mesh corners count from 0 within their volume: corner 2 of a volume starting at
                // 9 is vertex 11.
                AppendInt(obj, static_cast<long long>(firstVertex[i]) + corner);
            }
            obj += '\n';
        }
    }
    // The flags keep the two fixed materials out of the library when no group uses them.
    text.mtl = Materials(level, names, !level.lines.empty(), !volumes.empty());
    return text;
}

}  // namespace ase2bzm::dump
