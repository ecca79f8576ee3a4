// The importer's mapping rules, each on a small scene written for it: axes, scale, transforms, fans,
// winding, materials, clipper, texture coordinates, display class, hulls, lines and what is left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/PolyList.h"
#include "import/GltfWriter.h"
#include "import/SceneImport.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "support/Files.h"

namespace ase2bzm {
namespace {

using test::GltfMaterial;
using test::GltfNode;
using test::GltfPrimitive;
using test::GltfScene;
using test::ScratchDir;
using test::writeFile;
using test::writeGltf;

// Checks what the importer makes of small files whose right answer can be worked out by hand. Each
// test writes its scene into a scratch directory, through writeGltf or as literal OBJ and Collada
// text, imports it and compares the polygons, materials, collision volumes, lines or left-out
// messages with exact values. importOk is the usual way in: it records a failure with the
// importer's reason and hands back an empty scene, so the caller's count checks stop the test
// before it indexes anything. Expected coordinates are in level axes, while the input is in the
// file's own.
ParsedScene importOk(const std::filesystem::path& path, SceneFormat format, ImportSettings settings = {}) {
    ImportResult r = importScene(path.string(), format, settings);
    EXPECT_TRUE(r.ok) << path << ": " << r.error;
    if (!r.ok) return ParsedScene::empty();
    return std::move(r.parsed);
}

// An expected position in level axes, after any turn, scale and node transform.
struct Corner {
    float x, y, z;
};

// Compares in order and exactly, without a tolerance, so the scenes use numbers whose results
// floats hold exactly. The size check comes first because the loop indexes both lists; when it
// fails, only this helper returns and the calling test goes on.
void expectCorners(const Poly& poly, const std::vector<Corner>& want) {
    ASSERT_EQ(poly.points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(poly.points[i].x, want[i].x) << "corner " << i;
        EXPECT_EQ(poly.points[i].y, want[i].y) << "corner " << i;
        EXPECT_EQ(poly.points[i].z, want[i].z) << "corner " << i;
    }
}

// One triangle at (1, 2, 3), (4, 5, 6), (7, 8, 10) in the file's own numbers.
GltfScene oneTriangle() {
    // All nine numbers differ, so a swapped or negated axis shows up. The last is 10 and not 9
    // because (7, 8, 9) would lie on one line with the other two corners and leave a triangle
    // without area.
    GltfScene s;
    s.meshes.push_back(GltfPrimitive{.positions = {1, 2, 3, 4, 5, 6, 7, 8, 10}, .indices = {0, 1, 2}});
    s.nodes.push_back(GltfNode{.name = "tri", .mesh = 0});
    return s;
}

// The same corners as oneTriangle; OBJ counts vertices from 1.
constexpr const char* kObjTriangle = "v 1 2 3\nv 4 5 6\nv 7 8 10\nf 1 2 3\n";

// The same triangle as a Collada document. `upAxis` is the text of the up_axis element, and the
// unit is one metre, so the file itself asks for no scaling. `nodes` is raw XML placed after the
// node 'tri'; it can draw the triangle again through #tri-mesh, and its polygons then follow that
// node's.
std::string colladaTriangle(const char* upAxis, const std::string& nodes = "") {
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>)") +
           upAxis + R"(</up_axis></asset>
  <library_geometries><geometry id="tri-mesh" name="tri"><mesh>
    <source id="tri-pos"><float_array id="tri-pos-array" count="9">1 2 3 4 5 6 7 8 10</float_array>
      <technique_common><accessor source="#tri-pos-array" count="3" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common></source>
    <vertices id="tri-verts"><input semantic="POSITION" source="#tri-pos"/></vertices>
    <triangles count="1"><input semantic="VERTEX" source="#tri-verts" offset="0"/><p>0 1 2</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="Scene" name="Scene">
    <node id="tri" name="tri" type="NODE"><instance_geometry url="#tri-mesh"/></node>
  )" + nodes +
           R"(</visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#Scene"/></scene>
</COLLADA>
)";
}

// +Y up files turn (x, y, z) into (x, -z, y); a +Z up file, or --up z, keeps the numbers; --scale multiplies.
TEST(ImportAxes, EachFormatAndOverrideGivesTheLevelsAxes) {
    ScratchDir dir;
    const auto gltf = writeGltf(dir.path(), "tri", oneTriangle());
    writeFile(dir.path() / "tri.obj", kObjTriangle);
    writeFile(dir.path() / "y.dae", colladaTriangle("Y_UP"));
    writeFile(dir.path() / "z.dae", colladaTriangle("Z_UP"));
    // For example, (1, 2, 3) becomes (1, -3, 2): the file's height 2 ends up in z.
    const std::vector<Corner> turned = {{1, -3, 2}, {4, -6, 5}, {7, -10, 8}};
    const std::vector<Corner> kept = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    struct Case {
        std::filesystem::path path;
        SceneFormat format;
        ImportSettings settings;
        std::vector<Corner> want;
    };
    // The first four take the axes from the format or the file. The next two override them in both
    // directions: a glTF file read as +Z up keeps its numbers, and a Collada file that says Z_UP
    // is turned all the same. The last halves the turned corners, so (1, -3, 2) becomes (0.5,
    // -1.5, 1).
    const std::vector<Case> cases = {
        {gltf, SceneFormat::Gltf, {}, turned},
        {dir.path() / "tri.obj", SceneFormat::Obj, {}, turned},
        {dir.path() / "y.dae", SceneFormat::Collada, {}, turned},
        {dir.path() / "z.dae", SceneFormat::Collada, {}, kept},
        {gltf, SceneFormat::Gltf, {.up = UpAxis::Z}, kept},
        {dir.path() / "z.dae", SceneFormat::Collada, {.up = UpAxis::Y}, turned},
        {gltf, SceneFormat::Gltf, {.scale = 0.5}, {{0.5f, -1.5f, 1}, {2, -3, 2.5f}, {3.5f, -5, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        ParsedScene p = importOk(c.path, c.format, c.settings);
        // Guards the at(0) below, also when the import failed and importOk returned an empty
        // scene.
        ASSERT_EQ(p.polyList->count(), 1);
        expectCorners(*p.polyList->at(0), c.want);
    }
}

// Meshes come in depth-first node order, each through its node's world transform.
TEST(ImportNodes, WorldTransformsInNodeOrder) {
    ScratchDir dir;
    GltfScene s;
    // Two nodes share this one mesh, so any difference between the two polygons comes from the
    // nodes.
    s.meshes.push_back(GltfPrimitive{.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .indices = {0, 1, 2}});
    // Roots: outer (which holds inner) then last; inner's mesh comes before last's.
    s.nodes.push_back(GltfNode{.name = "outer", .translation = {10, 0, 0}, .children = {1}});
    // Scale applies before translation, and the parent's translation after both. Corner (1, 0, 0)
    // goes to (2, 0, 0), then (2, 0, 2), then (12, 0, 2), and the turn gives (12, -2, 0). In the
    // opposite order the offset of 2 would be doubled as well.
    s.nodes.push_back(GltfNode{.name = "inner", .mesh = 0, .translation = {0, 0, 2}, .scale = {2, 2, 2}});
    s.nodes.push_back(GltfNode{.name = "last", .mesh = 0, .translation = {0, 4, 0}});
    // Inner is reached only through outer, so its place before last comes from walking the tree,
    // not from the list of roots.
    s.roots = {0, 2};
    ParsedScene p = importOk(writeGltf(dir.path(), "nodes", s), SceneFormat::Gltf);
    ASSERT_EQ(p.polyList->count(), 2);
    // inner: scaled by 2, moved to (10, 0, 2) in glTF axes, then turned.
    expectCorners(*p.polyList->at(0), {{10, -2, 0}, {12, -2, 0}, {10, -2, 2}});
    // Moving up by 4 along the file's y raises the level's z by 4.
    expectCorners(*p.polyList->at(1), {{0, 0, 4}, {1, 0, 4}, {0, 0, 5}});
}

// A polygon becomes a fan from its first corner in its own order; the front stays where the normal points,
// also through a mirroring transform.
TEST(ImportFaces, FansInCornerOrderAndWindingKept) {
    ScratchDir dir;
    // A pentagon on the floor (OBJ is +Y up), counter-clockwise seen from above: its normal points up.
    writeFile(dir.path() / "penta.obj", "v 0 0 0\nv 2 0 0\nv 3 0 -2\nv 1 0 -3\nv -1 0 -2\nf 1 2 3 4 5\n");
    ParsedScene p = importOk(dir.path() / "penta.obj", SceneFormat::Obj);
    // Five corners give 5 - 2 = 3 triangles, each starting at the first corner.
    ASSERT_EQ(p.polyList->count(), 3);
    expectCorners(*p.polyList->at(0), {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}});
    expectCorners(*p.polyList->at(1), {{0, 0, 0}, {3, 2, 0}, {1, 3, 0}});
    expectCorners(*p.polyList->at(2), {{0, 0, 0}, {1, 3, 0}, {-1, 2, 0}});
    // A c of 1 is a unit normal straight up, so no triangle of the fan was turned over.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.polyList->at(i)->plane.c, 1) << i;

    // A triangle facing glTF's +Z (the level's -Y), under a mirror in x: still facing -Y, corners turned round.
    GltfScene s;
    s.meshes.push_back(GltfPrimitive{.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .indices = {0, 1, 2}});
    s.nodes.push_back(GltfNode{.name = "plain", .mesh = 0});
    // The mirror puts (1, 0, 0) at (-1, 0, 0). With the corners in their old order the normal
    // would then point to +Y, so the last two are expected to swap while the first stays in place.
    s.nodes.push_back(GltfNode{.name = "mirror", .mesh = 0, .scale = {-1, 1, 1}});
    ParsedScene m = importOk(writeGltf(dir.path(), "mirror", s), SceneFormat::Gltf);
    ASSERT_EQ(m.polyList->count(), 2);
    expectCorners(*m.polyList->at(0), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    expectCorners(*m.polyList->at(1), {{0, 0, 0}, {0, 0, 1}, {-1, 0, 0}});
    EXPECT_EQ(m.polyList->at(0)->plane.b, -1);
    EXPECT_EQ(m.polyList->at(1)->plane.b, -1);
}

// One cupboard material per material drawn, in first-use order, with its colour and texture base name;
// "clipper" as material name or texture base name, in any case, marks a clipper.
TEST(ImportMaterials, FirstUseOrderBaseNamesAndClippers) {
    ScratchDir dir;
    // The file defines stone before red, but red is drawn first, which tells first-use order from
    // file order. The texture paths cover both kinds of slash, and 'stone.diffuse.png' has two
    // dots: the base name ends at the first.
    writeFile(dir.path() / "m.mtl",
              "newmtl unused\nKd 0 1 0\n"
              "newmtl stone\nKd 0 0 1\nmap_Kd maps\\stone.diffuse.png\n"
              "newmtl red\nKd 1 0 0\n"
              "newmtl Clipper\nKd 1 1 1\n"
              "newmtl hidden\nKd 1 1 1\nmap_Kd tex/CLIPPER.tga\n");
    writeFile(dir.path() / "m.obj",
              "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
              "o a\nusemtl red\nf 1 2 3\n"
              "o b\nusemtl stone\nf 1 2 3\n"
              "o c\nusemtl red\nf 1 2 3\n"
              "o d\nusemtl Clipper\nf 1 2 3\n"
              "o e\nusemtl hidden\nf 1 2 3\n");
    ParsedScene p = importOk(dir.path() / "m.obj", SceneFormat::Obj);
    // Five materials are defined; 'unused' is not drawn and gets no entry.
    ASSERT_EQ(p.cupboard->count(), 4);
    struct Want {
        float red, green, blue;
        const char* texture;
    };
    // In order: red, stone, Clipper, hidden. The texture name keeps its upper case, although the
    // clipper test ignores case.
    const Want want[] = {{1, 0, 0, ""}, {0, 0, 1, "stone"}, {1, 1, 1, ""}, {1, 1, 1, "CLIPPER"}};
    for (int i = 0; i < 4; ++i) {
        const MaterialView m = *p.cupboard->at(i);
        EXPECT_EQ(m.number, i);
        EXPECT_EQ(m.red(), want[i].red) << i;
        EXPECT_EQ(m.green(), want[i].green) << i;
        EXPECT_EQ(m.blue(), want[i].blue) << i;
        EXPECT_EQ(m.texture(), want[i].texture) << i;
    }
    ASSERT_EQ(p.polyList->count(), 5);
    // The third object uses red again and refers back to entry 0 instead of adding another.
    const int refs[] = {0, 1, 0, 2, 3};
    // The fourth polygon is a clipper by its material's name, the fifth by its texture's.
    const int clippers[] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.polyList->at(i)->materialRef, refs[i]) << i;
        EXPECT_EQ(p.polyList->at(i)->clipper, clippers[i]) << i;
    }
}

// Texture coordinates come with v up: glTF's v (down) is flipped, OBJ's is taken as it is; no UVs give zeros.
TEST(ImportTextureCoordinates, VPointsUp) {
    ScratchDir dir;
    GltfScene s = oneTriangle();
    // Three (u, v) pairs with v counted downwards: (0.25, 0.125), (1, 0) and (0.5, 1). The OBJ
    // below has the same numbers, so the results may differ only in v.
    s.meshes[0].uvs = {0.25f, 0.125f, 1, 0, 0.5f, 1};
    ParsedScene g = importOk(writeGltf(dir.path(), "uv", s), SceneFormat::Gltf);
    writeFile(dir.path() / "uv.obj", "v 1 2 3\nv 4 5 6\nv 7 8 10\nvt 0.25 0.125\nvt 1 0\nvt 0.5 1\nf 1/1 2/2 3/3\n");
    ParsedScene o = importOk(dir.path() / "uv.obj", SceneFormat::Obj);
    ParsedScene none = importOk(writeGltf(dir.path(), "bare", oneTriangle()), SceneFormat::Gltf);
    ASSERT_EQ(g.polyList->count(), 1);
    ASSERT_EQ(o.polyList->count(), 1);
    ASSERT_EQ(none.polyList->count(), 1);
    // Each glTF v becomes 1 - v: 0.125 gives 0.875, 0 gives 1 and 1 gives 0. The u values are
    // shared by both formats.
    const float gu[] = {0.25f, 1, 0.5f}, gv[] = {0.875f, 1, 0};
    const float ov[] = {0.125f, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.polyList->at(0)->points[i].u, gu[i]) << i;
        EXPECT_EQ(g.polyList->at(0)->points[i].v, gv[i]) << i;
        EXPECT_EQ(o.polyList->at(0)->points[i].u, gu[i]) << i;
        EXPECT_EQ(o.polyList->at(0)->points[i].v, ov[i]) << i;
        EXPECT_EQ(none.polyList->at(0)->points[i].u, 0) << i;
        EXPECT_EQ(none.polyList->at(0)->points[i].v, 0) << i;
    }
}

// The three glTF nodes draw one mesh, so the class can only come from the node. A number and a
// string holding a number are both accepted; the node without the property gets
// kDefaultDisplayClass.
TEST(ImportDisplayClass, NodePropertyElseTheDefault) {
    ScratchDir dir;
    GltfScene s = oneTriangle();
    s.nodes[0].extras = R"({"display_class":7})";
    s.nodes.push_back(GltfNode{.name = "plain", .mesh = 0});
    s.nodes.push_back(GltfNode{.name = "text", .mesh = 0, .extras = R"({"display_class":"12"})"});
    ParsedScene p = importOk(writeGltf(dir.path(), "dc", s), SceneFormat::Gltf);
    ASSERT_EQ(p.polyList->count(), 3);
    EXPECT_EQ(p.polyList->at(0)->displayClass, 7);
    EXPECT_EQ(p.polyList->at(1)->displayClass, kDefaultDisplayClass);
    EXPECT_EQ(p.polyList->at(2)->displayClass, 12);

    // Collada keeps it in the node's own <extra>, as an element or a user property line; a child node's
    // extra is its own.
    writeFile(dir.path() / "dc.dae", colladaTriangle("Z_UP",
                                                     R"(<node id="a" name="a"><instance_geometry url="#tri-mesh"/>
        <extra><technique profile="x"><display_class>7</display_class></technique></extra></node>
    <node id="b" name="b"><instance_geometry url="#tri-mesh"/>
        <node id="c" name="c"><instance_geometry url="#tri-mesh"/>
          <extra><technique profile="MAX3D"><user_properties>display_class = 9</user_properties></technique></extra>
        </node></node>
)"));
    ParsedScene c = importOk(dir.path() / "dc.dae", SceneFormat::Collada);
    // One polygon from the node 'tri' that colladaTriangle always writes, then one each from a, b
    // and c.
    ASSERT_EQ(c.polyList->count(), 4);
    // In node order tri, a, b, c. The third value is the one to watch: b holds c, whose extra says
    // 9, and must still get the default.
    const int classes[] = {kDefaultDisplayClass, 7, kDefaultDisplayClass, 9};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.polyList->at(i)->displayClass, classes[i]) << i;
}

// The unit cube from (0, 0, 0) to (1, 1, 1) in level axes, outward faces, two triangles a face, in glTF axes.
GltfPrimitive cube(const std::vector<float>& corner7 = {1, 1, 1}) {
    // Level corners; corner 7 is (1, 1, 1) unless a test moves it.
    std::vector<std::array<float, 3>> level = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Replaces (1, 1, 1), the corner shared by the top, x = 1 and y = 1 faces. Moving it inwards
    // dents the cube but leaves it closed.
    level[6] = {corner7[0], corner7[1], corner7[2]};
    GltfPrimitive p;
    // Undoes the importer's turn: level (1, 1, 0) is written as (1, 0, -1), which comes back as
    // (1, 1, 0).
    for (const auto& c : level) p.positions.insert(p.positions.end(), {c[0], c[2], -c[1]});
    // Bottom, top, y = 0, x = 1, y = 1, x = 0; each quad counter-clockwise seen from outside.
    const uint32_t quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // Six indices a face, 36 in all, in face order. A test can drop the last face by cutting six
    // indices from the end.
    for (const auto& q : quads) p.indices.insert(p.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    return p;
}

// Nodes with these name prefixes become collision volumes and add no polygons.
TEST(ImportHulls, ClosedConvexHullBecomesOneVolumeAndIsNotDrawn) {
    ScratchDir dir;
    GltfScene s;
    s.meshes.push_back(cube());
    s.nodes.push_back(GltfNode{.name = "UCX_box", .mesh = 0, .translation = {0, 0, -2}});  // level y + 2
    // The same mesh without a translation, to show that each hull is placed by its own node.
    s.nodes.push_back(GltfNode{.name = "Collision_second", .mesh = 0});
    ParsedScene p = importOk(writeGltf(dir.path(), "hull", s), SceneFormat::Gltf);
    EXPECT_EQ(p.polyList->count(), 0);
    ASSERT_EQ(p.collisions->Count(), 2);
    // a*x + b*y + c*z + d = 0 with the outward normal, in the order the faces come.
    const float planes[6][4] = {{0, 0, -1, 0}, {0, 0, 1, -1}, {0, -1, 0, 2},
                                {1, 0, 0, -1}, {0, 1, 0, -3}, {-1, 0, 0, 0}};
    const Volume& v = p.collisions->At(0);
    // Twelve triangles give six planes, as the two triangles of a face share one. The translation
    // shows in the y planes: the face at y = 0 moves to y = 2, where -y + 2 = 0, and the face at y
    // = 1 moves to y = 3, where y - 3 = 0.
    ASSERT_EQ(v.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v.At(i).a, planes[i][0]) << i;
        EXPECT_EQ(v.At(i).b, planes[i][1]) << i;
        EXPECT_EQ(v.At(i).c, planes[i][2]) << i;
        EXPECT_EQ(v.At(i).d, planes[i][3]) << i;
        EXPECT_EQ(v.At(i).number, i);
    }
    // The y = 0 face of the hull that was not moved still passes through the origin.
    EXPECT_EQ(p.collisions->At(1).At(2).d, 0);
    EXPECT_TRUE(p.leftOut.empty());
}

TEST(ImportHulls, OpenOrDentedHullIsReportedAndLeftOut) {
    ScratchDir dir;
    GltfScene s;
    GltfPrimitive open = cube();
    // Cuts off the two triangles of the last quad, which leaves edges with a face on one side
    // only.
    open.indices.resize(open.indices.size() - 6);  // no x = 0 face
    s.meshes.push_back(open);
    s.meshes.push_back(cube({0.5f, 0.5f, 0.5f}));  // corner (1, 1, 1) pushed in
    s.meshes.push_back(cube());
    s.nodes.push_back(GltfNode{.name = "UCX_open", .mesh = 0});
    // The lower-case prefix counts as well: the node is reported as a hull and not drawn as a
    // mesh.
    s.nodes.push_back(GltfNode{.name = "ucx_dent", .mesh = 1});
    s.nodes.push_back(GltfNode{.name = "UCX_fine", .mesh = 2});
    ParsedScene p = importOk(writeGltf(dir.path(), "bad", s), SceneFormat::Gltf);
    // A refused hull does not stop the import, and the good one after it is kept.
    EXPECT_EQ(p.collisions->Count(), 1);
    // The refused hulls do not turn up as visible polygons either.
    EXPECT_EQ(p.polyList->count(), 0);
    EXPECT_EQ(p.leftOut.lines("scene"), (std::vector<std::string>{"collision hull 'UCX_open' left out: not closed",
                                                                  "collision hull 'ucx_dent' left out: not convex"}));
}

// Line and line-strip primitives and OBJ lines become segments, in the material's colour or the default one.
TEST(ImportLines, SegmentsWithTheirColour) {
    ScratchDir dir;
    GltfScene s;
    s.materials.push_back(GltfMaterial{.name = "wire", .red = 0.5f, .green = 0.25f, .blue = 1});
    // Mode 1 takes the indices in pairs, 0-1 and 1-2. The strip below joins each index to the
    // next, so its three indices give the same two segments.
    s.meshes.push_back(
        GltfPrimitive{.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0}, .indices = {0, 1, 1, 2}, .mode = 1, .material = 0});
    s.meshes.push_back(GltfPrimitive{.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0}, .indices = {0, 1, 2}, .mode = 3});
    s.nodes.push_back(GltfNode{.name = "lines", .mesh = 0});
    s.nodes.push_back(GltfNode{.name = "strip", .mesh = 1});
    ParsedScene g = importOk(writeGltf(dir.path(), "lines", s), SceneFormat::Gltf);
    writeFile(dir.path() / "l.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\n");
    ParsedScene o = importOk(dir.path() / "l.obj", SceneFormat::Obj);
    EXPECT_EQ(g.polyList->count(), 0);
    // The material 'wire' colours lines only, and lines bring no material into the cupboard.
    EXPECT_EQ(g.cupboard->count(), 0);
    // Two segments from each of the two nodes, in node order; the three-point OBJ line makes two
    // more.
    ASSERT_EQ(g.lineList->Count(), 4);
    ASSERT_EQ(o.lineList->Count(), 2);
    // Even entries are first segments and odd entries second ones, which the i % 2 test below
    // relies on.
    const GPLLine* all[] = {g.lineList->At(0), g.lineList->At(1), g.lineList->At(2),
                            g.lineList->At(3), o.lineList->At(0), o.lineList->At(1)};
    // The first two take the colour of 'wire'. The strip and the OBJ line have no material and get
    // the default (0.75, 0.5, 1).
    const float colours[6][3] = {{0.5f, 0.25f, 1}, {0.5f, 0.25f, 1}, {0.75f, 0.5f, 1},
                                 {0.75f, 0.5f, 1}, {0.75f, 0.5f, 1}, {0.75f, 0.5f, 1}};
    for (int i = 0; i < 6; ++i) {
        const GPLLine& l = *all[i];
        EXPECT_EQ(l.red, colours[i][0]) << i;
        EXPECT_EQ(l.green, colours[i][1]) << i;
        EXPECT_EQ(l.blue, colours[i][2]) << i;
        // Each pair of segments goes (0, 0, 0) -> (1, 0, 0) -> (1, 0, 1) in level axes.
        const bool second = i % 2 == 1;
        // The file's last corner (1, 1, 0) is (1, 0, 1) in level axes, so the second segment rises
        // in z while y stays 0.
        EXPECT_EQ(l.x1, second ? 1 : 0) << i;
        EXPECT_EQ(l.z1, 0) << i;
        EXPECT_EQ(l.x2, 1) << i;
        EXPECT_EQ(l.z2, second ? 1 : 0) << i;
        EXPECT_EQ(l.y2, 0) << i;
    }
}

// Things a level cannot hold are counted by kind and reported in one line each, in singular or
// plural, and the triangle beside them is still imported.
TEST(ImportLeftOut, OneLinePerKind) {
    ScratchDir dir;
    GltfScene s = oneTriangle();
    s.cameras = 2;
    // writeGltf adds the node for the light itself, whereas the cameras need the nodes below.
    s.lights = 1;
    s.animations = 2;
    s.nodes.push_back(GltfNode{.name = "eye", .camera = 0});
    s.nodes.push_back(GltfNode{.name = "eye2", .camera = 1});
    // One primitive with three vertices: the message counts 3 points, not 1 primitive.
    s.meshes.push_back(GltfPrimitive{.positions = {0, 0, 0, 1, 0, 0, 2, 0, 0}, .indices = {0, 1, 2}, .mode = 0});
    s.nodes.push_back(GltfNode{.name = "dots", .mesh = 1});
    ParsedScene p = importOk(writeGltf(dir.path(), "extra", s), SceneFormat::Gltf);
    EXPECT_EQ(p.polyList->count(), 1);
    EXPECT_EQ(
        p.leftOut.lines("scene"),
        (std::vector<std::string>{
            "2 cameras left out: a level has no cameras", "1 light left out: a level has no lights",
            "2 animations left out: a level does not move", "3 points left out: a level has no point primitives"}));
}

// One JSON text that breaks off, one XML text with unclosed elements, and one file that is not
// there.
TEST(ImportFailure, UnreadableFilesGiveAReason) {
    ScratchDir dir;
    writeFile(dir.path() / "junk.gltf", "{\"asset\":");
    writeFile(dir.path() / "junk.dae", "<COLLADA><asset>");
    for (const auto& [path, format] :
         std::vector<std::pair<std::filesystem::path, SceneFormat>>{{dir.path() / "junk.gltf", SceneFormat::Gltf},
                                                                    {dir.path() / "junk.dae", SceneFormat::Collada},
                                                                    {dir.path() / "missing.obj", SceneFormat::Obj}}) {
        // Calls importScene directly, since importOk would record the expected failure as a failed
        // test.
        const ImportResult r = importScene(path.string(), format, {});
        EXPECT_FALSE(r.ok) << path;
        EXPECT_FALSE(r.error.empty()) << path;
    }
}

}  // namespace
}  // namespace ase2bzm
