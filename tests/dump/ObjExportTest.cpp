// bzmdump --obj read back by a real OBJ reader: groups, faces, corners, coordinates and materials as in the file.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>
#include <map>

#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

using Bytes = std::vector<unsigned char>;

using ObjView = ViewTest;

struct Group {
    std::vector<const aiMesh*> meshes;
    size_t faces = 0, corners = 0;
};

// The meshes of each named node under the root: assimp makes one node per OBJ group.
std::map<std::string, Group> Groups(const aiScene& scene) {
    std::map<std::string, Group> groups;
    for (unsigned i = 0; i < scene.mRootNode->mNumChildren; ++i) {
        const aiNode& node = *scene.mRootNode->mChildren[i];
        Group& g = groups[node.mName.C_Str()];
        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            const aiMesh* mesh = scene.mMeshes[node.mMeshes[m]];
            g.meshes.push_back(mesh);
            g.faces += mesh->mNumFaces;
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) g.corners += mesh->mFaces[f].mNumIndices;
        }
    }
    return groups;
}

std::string MaterialName(const aiScene& scene, const aiMesh& mesh) {
    aiString name;
    scene.mMaterials[mesh.mMaterialIndex]->Get(AI_MATKEY_NAME, name);
    return name.C_Str();
}

TEST_F(ObjView, RealReaderSeesTheFile) {
    const RunResult r = Run(ViewLevel().Bytes(), "--obj level.obj");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "bzmdump: f.bzm: collision volume 1: its planes enclose an unbounded region; left out\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"f.bzm", "level.mtl", "level.obj"}));

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile((dir_.path() / "level.obj").string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    const std::map<std::string, Group> groups = Groups(*scene);
    std::set<std::string> names;
    for (const auto& [name, group] : groups)
        if (group.faces > 0) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"stone", "wood", "lines", "collision_0"}));

    // stone: triangles A, B and D; wood: the quad C; one segment; the cube's six quads.
    const struct {
        const char* group;
        size_t faces, corners;
        const char* material;
    } expected[] = {{"stone", 3, 9, "stone"},
                    {"wood", 1, 4, "wood"},
                    {"lines", 1, 2, "line_segment"},
                    {"collision_0", 6, 24, "collision_volume"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.group);
        const Group& g = groups.at(e.group);
        EXPECT_EQ(g.faces, e.faces);
        EXPECT_EQ(g.corners, e.corners);
        ASSERT_EQ(g.meshes.size(), 1u);
        EXPECT_EQ(MaterialName(*scene, *g.meshes[0]), e.material);
    }

    // The quad C runs over the vertices 3, 2, 1, 0 of the pool; its texture y 0, 0, 1, 1 as stored
    // comes back as 1 - y.
    const aiMesh& quad = *groups.at("wood").meshes[0];
    ASSERT_EQ(quad.mNumVertices, 4u);
    const float positions[4][3] = {{0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned v = quad.mFaces[0].mIndices[i];
        EXPECT_EQ(quad.mVertices[v].x, positions[i][0]) << i;
        EXPECT_EQ(quad.mVertices[v].y, positions[i][1]) << i;
        EXPECT_EQ(quad.mVertices[v].z, positions[i][2]) << i;
        ASSERT_TRUE(quad.HasTextureCoords(0));
        EXPECT_EQ(quad.mTextureCoords[0][v].x, uv[i][0]) << i;
        EXPECT_EQ(quad.mTextureCoords[0][v].y, uv[i][1]) << i;
    }
    const aiMesh& line = *groups.at("lines").meshes[0];
    ASSERT_EQ(line.mNumVertices, 2u);
    EXPECT_EQ(line.mVertices[0], aiVector3D(0, 0, 3));
    EXPECT_EQ(line.mVertices[1], aiVector3D(1, -1, 5));

    // The cube's corners are the unit cube's, and every face turns its front outward.
    const aiMesh& cube = *groups.at("collision_0").meshes[0];
    std::set<std::tuple<float, float, float>> corners;
    for (unsigned f = 0; f < cube.mNumFaces; ++f) {
        const aiFace& face = cube.mFaces[f];
        const aiVector3D a = cube.mVertices[face.mIndices[0]], b = cube.mVertices[face.mIndices[1]],
                         c = cube.mVertices[face.mIndices[2]];
        aiVector3D centre(0, 0, 0);
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            const aiVector3D& p = cube.mVertices[face.mIndices[i]];
            centre += p;
            corners.insert({p.x, p.y, p.z});
        }
        centre /= static_cast<float>(face.mNumIndices);
        EXPECT_GT(((b - a) ^ (c - a)) * (centre - aiVector3D(0.5f, 0.5f, 0.5f)), 0) << "face " << f;
    }
    EXPECT_EQ(corners.size(), 8u);
    for (const auto& [x, y, z] : corners) {
        EXPECT_TRUE(x == 0 || x == 1);
        EXPECT_TRUE(y == 0 || y == 1);
        EXPECT_TRUE(z == 0 || z == 1);
    }

    // One material per texture: the mean colour and the texture name.
    const std::string mtl = readFile(dir_.path() / "level.mtl");
    EXPECT_NE(mtl.find("\nnewmtl stone\nKd 1.0000 0.0000 0.0000\nmap_Kd stone\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("\nnewmtl wood\nKd 0.0000 1.0000 0.0000\nmap_Kd wood\n"), std::string::npos) << mtl;
    EXPECT_NE(readFile(dir_.path() / "level.obj").find("\nmtllib level.mtl\n"), std::string::npos);
}

TEST_F(ObjView, VolumesThatCannotBeDrawnAreNamedOnce) {
    // Volume 0 names a plane outside the pool; volume 1 has more planes than are drawn; volume 2 is the
    // unit cube turned inside out. The OBJ and the plan together name each once.
    BzmBuilder b = BrickTriangle();
    b.planes = {{{1, 0, 0, -1}}, {{-1, 0, 0, 0}}, {{0, 1, 0, -1}}, {{0, -1, 0, 0}}, {{0, 0, 1, -1}}, {{0, 0, -1, 0}},
                {{-1, 0, 0, 1}}, {{1, 0, 0, 0}},  {{0, -1, 0, 1}}, {{0, 1, 0, 0}},  {{0, 0, -1, 1}}, {{0, 0, 1, 0}}};
    b.strings = {"brick", "collision"};
    const int32_t outside = b.Add({6, 12, -1});
    const int32_t v0 = b.Add({4, 1, outside});
    std::vector<int32_t> many{4, 1025};
    for (int i = 0; i < 1025; ++i) many.push_back(b.Add({6, i % 6, -1}));
    const int32_t v1 = b.Add(many);
    std::vector<int32_t> inside{4, 6};
    for (int i = 6; i < 12; ++i) inside.push_back(b.Add({6, i, -1}));
    const int32_t v2 = b.Add(inside);
    b.hand = true;
    b.handStringId = 6;
    b.handRoot = b.Add({4, 3, v0, v1, v2});
    const RunResult r = Run(b.Bytes(), "--obj v.obj --svg v.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "bzmdump: f.bzm: collision volume 0: plane index 12 outside the plane pool; left out\n"
              "bzmdump: f.bzm: collision volume 1: 1025 planes, more than the 1024 drawn; left out\n"
              "bzmdump: f.bzm: collision volume 2: its planes enclose no space (their normals point into it; they "
              "must point out); left out\n");
    EXPECT_EQ(readFile(dir_.path() / "v.obj").find("collision_"), std::string::npos);
}

TEST_F(ObjView, PoolVerticesComeFirstInPoolOrder) {
    ASSERT_EQ(Run(BrickTriangle().Bytes(), "--obj t.obj").status, 0);
    EXPECT_EQ(readFile(dir_.path() / "t.obj"),
              "# f.bzm: 1 polygons, 0 line segments, 0 collision volumes (bzmdump --obj)\n"
              "mtllib t.mtl\n"
              "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
              "g brick\nusemtl brick\n"
              "vt 0 1\nvt 0 1\nvt 0 1\n"
              "f 1/1 2/2 3/3\n");
}

TEST_F(ObjView, TexturesGetNamesAnObjReaderKeepsApart) {
    // "old wood" has a space; "lines" is the export's own group; "a_b" and "a b" meet after the
    // replacement; a polygon under no Node5 is untextured.
    BzmBuilder b;
    b.vertices = {{{0, 0, 0, 0}}, {{0, 1, 0, 0}}, {{0, 0, 1, 0}}};
    b.strings = {"old wood", "lines", "a_b", "a b", std::string(300, 'x')};  // ids 0, 9, 15, 19, 23
    std::vector<int32_t> children;
    for (int32_t id : {0, 9, 15, 19, 23, -1}) {
        const int32_t poly = b.Add({0x81F, 0, 0xFF000000, 3, 0, 0, 0, 0, 0, 0, 0, 1, 2});
        children.push_back(id < 0 ? poly : b.Add({5, poly, 1, id}));
    }
    std::vector<int32_t> group{4, static_cast<int32_t>(children.size())};
    group.insert(group.end(), children.begin(), children.end());
    b.root = b.Add(group);
    const RunResult r = Run(b.Bytes(), "--obj t.obj");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string obj = readFile(dir_.path() / "t.obj");
    for (const std::string name : {"old_wood", "lines_2", "a_b", "a_b_2", "untextured"})
        EXPECT_NE(obj.find("\ng " + name + "\nusemtl " + name + "\n"), std::string::npos) << name;
    const std::string mtl = readFile(dir_.path() / "t.mtl");
    EXPECT_NE(mtl.find("\nnewmtl old_wood\nKd 0.0000 0.0000 0.0000\nmap_Kd old wood\n"), std::string::npos) << mtl;
    const std::string x(300, 'x');  // a long name is kept whole
    EXPECT_NE(mtl.find("\nnewmtl " + x + "\nKd 0.0000 0.0000 0.0000\nmap_Kd " + x + "\n"), std::string::npos);
    const std::string last = "\nnewmtl untextured\nKd 0.0000 0.0000 0.0000\n";  // and no map_Kd
    EXPECT_EQ(mtl.substr(mtl.size() - std::min(mtl.size(), last.size())), last) << mtl;
}

}  // namespace
}  // namespace ase2bzm::test
