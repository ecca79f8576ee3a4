// Through the converter: one scene in several formats gives one level, and damaged files fail cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/GltfWriter.h"
#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::runProgram;
using test::RunResult;
using test::ScratchDir;
using test::writeFile;

constexpr int kExitInputStatus = 254;  // -2 as the shell sees it

RunResult convert(const fs::path& dir, const std::string& in, const std::string& out,
                  std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {ASE2BZM_EXE, "--no-trace", "-q"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(in);
    argv.push_back(out);
    return runProgram(argv, dir);
}

// A box of the generated scene, in level axes (+Z up), with its material.
struct Box {
    float x0, y0, z0, x1, y1, z1;
    float red, green, blue;
    std::string texture;  // empty for none
};

// Every number a multiple of 1/8 and small, so every format writes and reads it exactly.
std::vector<Box> generatedBoxes(unsigned seed, int count) {
    std::mt19937 random(seed);
    auto eighths = [&](int lo, int hi) {
        return static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(random)) / 8;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < count; ++i) {
        Box b{};
        b.x0 = eighths(-64, 64);
        b.y0 = eighths(-64, 64);
        b.z0 = eighths(-16, 16);
        b.x1 = b.x0 + eighths(1, 24);
        b.y1 = b.y0 + eighths(1, 24);
        b.z1 = b.z0 + eighths(1, 24);
        b.red = eighths(0, 8);
        b.green = eighths(0, 8);
        b.blue = eighths(0, 8);
        if (i % 2 == 0) b.texture = "tex" + std::to_string(i % 3);
        boxes.push_back(b);
    }
    return boxes;
}

struct Corner3 {
    float x, y, z;
};

std::vector<Corner3> cornersOf(const Box& b) {
    return {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x0, b.y1, b.z0},
            {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1}, {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
}
// Outward quads, counter-clockwise from outside, with the texture coordinates of their four corners.
constexpr int kQuads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
constexpr float kQuadUv[4][2] = {{0, 0}, {1, 0}, {1, 0.75f}, {0.125f, 1}};

std::string num(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", f);
    return text;
}

std::string asAse(const std::vector<Box>& boxes) {
    std::ostringstream a;
    a << "*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT " << boxes.size() << "\n";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        a << "\t*MATERIAL " << i << " {\n\t\t*MATERIAL_NAME \"m" << i << "\"\n\t\t*MATERIAL_DIFFUSE " << num(b.red)
          << "\t" << num(b.green) << "\t" << num(b.blue) << "\n";
        if (!b.texture.empty()) a << "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"maps\\" << b.texture << ".png\"\n\t\t}\n";
        a << "\t}\n";
    }
    a << "}\n";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto c = cornersOf(boxes[i]);
        a << "*GEOMOBJECT {\n\t*NODE_NAME \"box" << i << "\"\n\t*MESH {\n\t\t*MESH_VERTEX_LIST {\n";
        for (size_t v = 0; v < c.size(); ++v)
            a << "\t\t\t*MESH_VERTEX " << v << "\t" << num(c[v].x) << "\t" << num(c[v].y) << "\t" << num(c[v].z)
              << "\n";
        a << "\t\t}\n\t\t*MESH_FACE_LIST {\n";
        int face = 0;
        for (const auto& q : kQuads)
            for (int k = 1; k <= 2; ++k)
                a << "\t\t\t*MESH_FACE " << face++ << ":\tA: " << q[0] << " B: " << q[k] << " C: " << q[k + 1]
                  << " AB: 1 BC: 1 CA: 1\t *MESH_SMOOTHING 1\t*MESH_MTLID 0\n";
        a << "\t\t}\n\t\t*MESH_TVERTLIST {\n";
        for (int t = 0; t < 4; ++t)
            a << "\t\t\t*MESH_TVERT " << t << "\t" << num(kQuadUv[t][0]) << "\t" << num(kQuadUv[t][1]) << "\t0\n";
        a << "\t\t}\n\t\t*MESH_TFACELIST {\n";
        for (int f = 0; f < 12; ++f)
            a << "\t\t\t*MESH_TFACE " << f << "\t0\t" << (f % 2 == 0 ? "1\t2" : "2\t3") << "\n";
        a << "\t\t}\n\t}\n\t*MATERIAL_REF " << i << "\n}\n";
    }
    return a.str();
}

void writeObj(const fs::path& dir, const std::vector<Box>& boxes) {
    std::ostringstream m, o;
    o << "mtllib scene.mtl\n";
    for (int t = 0; t < 4; ++t) o << "vt " << num(kQuadUv[t][0]) << " " << num(kQuadUv[t][1]) << "\n";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        m << "newmtl m" << i << "\nKd " << num(b.red) << " " << num(b.green) << " " << num(b.blue) << "\n";
        if (!b.texture.empty()) m << "map_Kd maps/" << b.texture << ".png\n";
        o << "o box" << i << "\n";
        // OBJ is +Y up: the level's (x, y, z) is written (x, z, -y).
        for (const Corner3& c : cornersOf(b)) o << "v " << num(c.x) << " " << num(c.z) << " " << num(-c.y) << "\n";
        o << "usemtl m" << i << "\n";
        const int base = static_cast<int>(i) * 8 + 1;
        // Whole quads: the importer's fan from the first corner makes the ASE's two triangles.
        for (const auto& q : kQuads) {
            o << "f";
            for (int k = 0; k < 4; ++k) o << " " << base + q[k] << "/" << k + 1;
            o << "\n";
        }
    }
    writeFile(dir / "scene.mtl", m.str());
    writeFile(dir / "scene.obj", o.str());
}

void writeSceneGltf(const fs::path& dir, const std::vector<Box>& boxes) {
    test::GltfScene s;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        s.materials.push_back(test::GltfMaterial{.name = "m" + std::to_string(i),
                                                 .red = b.red,
                                                 .green = b.green,
                                                 .blue = b.blue,
                                                 .texture = b.texture.empty() ? "" : "maps/" + b.texture + ".png"});
        test::GltfPrimitive p;
        p.material = static_cast<int>(i);
        // Corners are repeated per quad, as glTF keeps one texture coordinate per vertex.
        const auto c = cornersOf(b);
        for (const auto& q : kQuads) {
            const uint32_t first = static_cast<uint32_t>(p.positions.size() / 3);
            for (int k = 0; k < 4; ++k) {
                const Corner3& v = c[static_cast<size_t>(q[k])];
                p.positions.insert(p.positions.end(), {v.x, v.z, -v.y});
                p.uvs.insert(p.uvs.end(), {kQuadUv[k][0], 1 - kQuadUv[k][1]});  // glTF's v points down
            }
            p.indices.insert(p.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        s.meshes.push_back(p);
        s.nodes.push_back(test::GltfNode{.name = "box" + std::to_string(i), .mesh = static_cast<int>(i)});
    }
    test::writeGltf(dir, "scene", s);
}

TEST(CrossFormat, GeneratedScenesGiveTheAseLevelInObjAndGltf) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ScratchDir dir;
        const std::vector<Box> boxes = generatedBoxes(seed, 6 + static_cast<int>(seed) * 3);
        writeFile(dir.path() / "scene.ase", asAse(boxes));
        writeObj(dir.path(), boxes);
        writeSceneGltf(dir.path(), boxes);
        const RunResult ase = convert(dir.path(), "scene.ase", "ase.bzm");
        ASSERT_EQ(ase.status, 0) << ase.err;
        const std::string reference = readFile(dir.path() / "ase.bzm");
        ASSERT_FALSE(reference.empty());
        for (const char* in : {"scene.obj", "scene.gltf"}) {
            SCOPED_TRACE(in);
            const RunResult r = convert(dir.path(), in, "other.bzm");
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(readFile(dir.path() / "other.bzm") == reference) << "the BZM differs from the ASE's";
        }
    }
}

// The bundled glTF example is the ASE example's room: the same file, the same progress lines, the same trace.
TEST(CrossFormat, GltfExampleIsTheAseExample) {
    ScratchDir dir;
    const std::string examples = ASE2BZM_EXAMPLES;
    const RunResult ase = runProgram({ASE2BZM_EXE, examples + "/box_room.ase", "ase.bzm"}, dir.path());
    ASSERT_EQ(ase.status, 0) << ase.err;
    fs::rename(dir.path() / "zorvexout.txt", dir.path() / "ase.txt");
    const RunResult gltf = runProgram({ASE2BZM_EXE, examples + "/box_room.gltf", "gltf.bzm"}, dir.path());
    ASSERT_EQ(gltf.status, 0) << gltf.err;
    EXPECT_EQ(gltf.err, ase.err);
    EXPECT_EQ(gltf.out, ase.out);
    EXPECT_TRUE(readFile(dir.path() / "gltf.bzm") == readFile(dir.path() / "ase.bzm"));
    EXPECT_TRUE(readFile(dir.path() / "zorvexout.txt") == readFile(dir.path() / "ase.txt"));
}

fs::path blenderFixtures() { return fs::path(ASE2BZM_FIXTURES) / "blender"; }

void copyFixtures(const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(blenderFixtures()))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

// Blender's glTF and FBX exporters (FBX declaring either axis up) write the same numbers, nodes and corner
// order, so those give one level; its OBJ has no custom properties (the pillar's display class) and its
// Collada exporter triangulates itself, so those two are checked for what they hold.
TEST(CrossFormat, BlenderLevelInEveryFormat) {
    ScratchDir dir;
    copyFixtures(dir.path());
    std::string reference;
    std::string referenceTree;
    for (const char* in :
         {"level.glb", "level.gltf", "level.fbx", "level-zup.fbx", "level-zup-m.fbx", "level.obj", "level.dae"}) {
        SCOPED_TRACE(in);
        const std::string out = std::string(in) + ".bzm";
        const RunResult r = convert(dir.path(), in, out);
        ASSERT_EQ(r.status, 0) << r.err;
        const RunResult check = runProgram({BZMDUMP_EXE, "--check", out}, dir.path());
        EXPECT_EQ(check.status, 0) << check.out;
        const RunResult dump = runProgram({BZMDUMP_EXE, out}, dir.path());
        EXPECT_NE(dump.out.find("'floor'"), std::string::npos) << "the floor's texture";
        EXPECT_NE(dump.out.find("section 'HAND'"), std::string::npos) << "the hull's collision tree";
        // The OBJ view shows the hull and, in the level's axes and metres, the room (its far top corner) and the
        // crate (its top corner): exactly, but in level.fbx, where Blender turned each object by -90 degrees
        // in single precision and left 1e-7 in the coordinates.
        const RunResult view = runProgram({BZMDUMP_EXE, "--obj", "view.obj", out}, dir.path());
        EXPECT_EQ(view.status, 0) << view.err;
        const std::string obj = readFile(dir.path() / "view.obj");
        EXPECT_NE(obj.find("\ng collision_0\n"), std::string::npos);
        if (std::string_view(in) != "level.fbx") {
            for (const char* line : {"\nv 8 8 3\n", "\nv 6 6 1\n"})
                EXPECT_NE(obj.find(line), std::string::npos) << line;
        }
        const std::string bytes = readFile(dir.path() / out);
        const std::string tree = dump.out.substr(std::min(dump.out.find("main tree"), dump.out.size()));
        if (reference.empty()) {
            reference = bytes;
            referenceTree = tree;
        }
        if (std::string_view(in) == "level.gltf") {
            EXPECT_TRUE(bytes == reference) << "differs from the .glb's level";
        }
        // assimp reads no loose edges from FBX: the path's ends are missing from the end of the vertex pool,
        // and the trees are the same, whether the file declares centimetres (and scales the objects) or metres.
        // (The +Y up export turns each object instead, which leaves the residue of a single-precision
        // rotation in some planes, so that a plane of the hull no longer coincides with a wall's.)
        if (std::string_view(in).starts_with("level-zup")) {
            EXPECT_EQ(tree, referenceTree);
        }
        // The pillar keeps display class 7 where the exporter writes the property.
        const bool classed = std::string_view(in) != "level.obj" && std::string_view(in) != "level.dae";
        EXPECT_EQ(dump.out.find("class :   7") != std::string::npos, classed);
    }
}

// Truncated and bit-flipped files: the run ends with the input's exit code and a reason, or reads what is
// left; it never dies of a signal.
TEST(CrossFormat, DamagedFilesFailCleanly) {
    ScratchDir dir;
    copyFixtures(dir.path());
    int refused = 0;
    for (const char* name : {"level.glb", "level.gltf", "level.obj", "level.fbx", "level.dae"}) {
        const std::string whole = readFile(blenderFixtures() / name);
        ASSERT_FALSE(whole.empty()) << name;
        const std::string ext = fs::path(name).extension().string();
        std::vector<std::string> damaged;
        for (size_t cut : {whole.size() / 7, whole.size() / 2, whole.size() - 3})
            damaged.push_back(whole.substr(0, cut));
        for (int flip = 1; flip <= 12; ++flip) {
            std::string b = whole;
            b[b.size() * static_cast<size_t>(flip) / 13] ^= static_cast<char>(1 << (flip % 8));
            damaged.push_back(b);
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(std::string(name) + " damaged " + std::to_string(i));
            const std::string in = "damaged" + ext;
            writeFile(dir.path() / in, damaged[i]);
            const RunResult r = convert(dir.path(), in, "out.bzm");
            ASSERT_TRUE(r.status == 0 || r.status == kExitInputStatus) << r.status << "\n" << r.err;
            if (r.status == kExitInputStatus) {
                ++refused;
                EXPECT_NE(r.err.find("ase2bzm: cannot read 'damaged" + ext + "'"), std::string::npos) << r.err;
                EXPECT_FALSE(fs::exists(dir.path() / "out.bzm"));
            }
            fs::remove(dir.path() / "out.bzm");
        }
    }
    // The binary containers cut short can never be read; at least those are refused.
    EXPECT_GE(refused, 4);
}

}  // namespace
}  // namespace ase2bzm
