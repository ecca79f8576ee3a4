// The converter's import options through the executable: --formats, --from, --up, --scale, dispatch by
// extension, failures and warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/GltfWriter.h"
#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm {
namespace {

using test::readFile;
using test::runProgram;
using test::RunResult;
using test::ScratchDir;
using test::writeFile;

// Runs the converter as a child process in a fresh scratch directory and judges it by exit status,
// the two output streams and the bytes of the files it writes. Most tests build small inputs
// describing one tilted quad in different notations, so a right conversion can be checked by
// comparing two output files instead of decoding either. The helper puts the executable and its
// two fixed switches ahead of a test's own arguments, and the file names in those are relative to
// the scratch directory.
RunResult run(const ScratchDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {ASE2BZM_EXE, "--no-trace", "-q"});
    return runProgram(args, dir.path());
}

// Two triangles of a tilted quad; the first corner's coordinates are written by `vertex`.
std::string objQuad(float scale) {
    auto v = [&](float x, float y, float z) {
        return "v " + std::to_string(x * scale) + " " + std::to_string(y * scale) + " " + std::to_string(z * scale) +
               "\n";
    };
    // With scale 1 the third corner is (2, 1, -2), which turned from +Y up to +Z up is (2, 2, 1),
    // vertex 2 of the ASE text. With scale 4 it becomes (8, 4, -8).
    return v(0, 0, 0) + v(2, 0, 0) + v(2, 1, -2) + v(0, 1, -2) + "f 1 2 3 4\n";
}

// The faces 0 1 2 and 0 2 3 fan out from corner 0. The byte comparisons need the importer to split
// the OBJ's single four-cornered face the same way.
constexpr const char* kAseQuad =
    "*GEOMOBJECT {\n*MESH {\n*MESH_VERTEX_LIST {\n"
    "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 2 0 0\n*MESH_VERTEX 2 2 2 1\n*MESH_VERTEX 3 0 2 1\n}\n"
    "*MESH_FACE_LIST {\n"
    "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
    "*MESH_FACE 1: A: 0 B: 2 C: 3 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
    "}\n}\n}\n";

TEST(ImportOptions, FormatsListsWhatTheBuildReads) {
    ScratchDir dir;
    // Started directly, since the helper would add its switches to the command line.
    const RunResult r = runProgram({ASE2BZM_EXE, "--formats"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The leading newline pins each name to the start of a line, so a match further along a line
    // does not count.
    for (const char* line : {"gltf  .gltf .glb ", "obj   .obj ", "fbx   .fbx ", "dae   .dae "})
        EXPECT_NE(r.out.find(std::string("\n") + line), std::string::npos) << line << "\n" << r.out;
    // Searching backwards from position 0 can match only there, so ASE must be the very first
    // line.
    EXPECT_EQ(r.out.rfind("ase   .ase ", 0), 0u) << r.out;
}

// The OBJ quad (+Y up) is the ASE quad: imported by extension, by --from whatever the name, and the ASE
// text read as ASE under --from ase whatever its name says.
TEST(ImportOptions, ExtensionOrFromChoosesTheReader) {
    ScratchDir dir;
    writeFile(dir.path() / "quad.ase", kAseQuad);
    writeFile(dir.path() / "quad.obj", objQuad(1));
    writeFile(dir.path() / "QUAD.OBJ", objQuad(1));
    writeFile(dir.path() / "quad.txt", objQuad(1));
    writeFile(dir.path() / "ase.obj", kAseQuad);
    ASSERT_EQ(run(dir, {"quad.ase", "ref.bzm"}).status, 0);
    const std::string reference = readFile(dir.path() / "ref.bzm");
    // Every run writes the same out.bzm, so the status is asserted before the comparison;
    // otherwise a failed run could be compared with the file left by the run before it.
    const std::vector<std::vector<std::string>> runs = {{"quad.obj", "out.bzm"},
                                                        {"QUAD.OBJ", "out.bzm"},
                                                        {"--from", "obj", "quad.txt", "out.bzm"},
                                                        {"--from", "OBJ", "quad.txt", "out.bzm"},
                                                        {"--from", "ase", "ase.obj", "out.bzm"}};
    for (const auto& args : runs) {
        SCOPED_TRACE(args[args.size() - 2]);
        const RunResult r = run(dir, args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files.
        EXPECT_TRUE(readFile(dir.path() / "out.bzm") == reference);
    }
}

TEST(ImportOptions, UpAndScaleChangeTheImportedNumbers) {
    ScratchDir dir;
    writeFile(dir.path() / "quad.obj", objQuad(1));
    writeFile(dir.path() / "big.obj", objQuad(4));
    // The OBJ quad's numbers read as +Z up are the ASE quad's turned back: (x, y, z) -> (x, z, -y).
    writeFile(dir.path() / "zup.obj", "v 0 0 0\nv 2 0 0\nv 2 2 1\nv 0 2 1\nf 1 2 3 4\n");
    ASSERT_EQ(run(dir, {"big.obj", "big.bzm"}).status, 0);
    ASSERT_EQ(run(dir, {"quad.obj", "quad.bzm"}).status, 0);
    // Corner (2, 1, -2) times 4 is (8, 4, -8), the corner big.obj spells out. A factor of 4 is
    // exact in floating point, so the files can be equal byte for byte.
    RunResult r = run(dir, {"--scale", "4", "quad.obj", "scaled.bzm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(readFile(dir.path() / "scaled.bzm") == readFile(dir.path() / "big.bzm"));
    r = run(dir, {"--up", "z", "zup.obj", "zup.bzm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(readFile(dir.path() / "zup.bzm") == readFile(dir.path() / "quad.bzm"));
}

TEST(ImportOptions, BadValuesAreUsageErrors) {
    ScratchDir dir;
    writeFile(dir.path() / "quad.obj", objQuad(1));
    writeFile(dir.path() / "quad.ase", kAseQuad);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each text is a fragment looked for in stderr, some cut short to leave the wording open. In
    // the last case --from overrides the .obj name, so the input counts as ASE and --scale is
    // refused.
    const std::vector<Case> cases = {
        {{"--from", "blend", "quad.obj", "o.bzm"}, "--from: this build reads no format 'blend'"},
        {{"--scale", "0", "quad.obj", "o.bzm"}, "--scale: 0 is not a number above 0"},
        {{"--scale", "-2", "quad.obj", "o.bzm"}, "--scale: -2 is not a number above 0"},
        {{"--scale", "inf", "quad.obj", "o.bzm"}, "--scale"},
        {{"--up", "x", "quad.obj", "o.bzm"}, "--up"},
        {{"--up", "z", "quad.ase", "o.bzm"}, "--up and --scale apply to imported scenes, not to ASE input"},
        {{"--scale", "2", "--from", "ase", "quad.obj", "o.bzm"}, "not to ASE input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const RunResult r = run(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The cases share one directory, so this also shows that none of the earlier ones left an
        // output behind.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "o.bzm"));
    }
}

TEST(ImportOptions, UnreadableInputAndLeftOutKinds) {
    ScratchDir dir;
    writeFile(dir.path() / "bad.glb", "glTF this is no container");
    RunResult r = run(dir, {"bad.glb", "o.bzm"});
    // A file that cannot be read ends with 254, apart from the 1 given for a usage error. The
    // short message goes to stdout and the detailed one to stderr.
    EXPECT_EQ(r.status, 254);
    EXPECT_EQ(r.out, "Error reading file: 'bad.glb'\n");
    EXPECT_EQ(r.err.rfind("ase2bzm: cannot read 'bad.glb' as glTF 2.0, text or binary: ", 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "o.bzm"));

    test::GltfScene s;
    // Nine numbers make three corners, one triangle, so the scene still has something to convert
    // once the camera is dropped.
    s.meshes.push_back(test::GltfPrimitive{.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .indices = {0, 1, 2}});
    s.nodes.push_back(test::GltfNode{.name = "tri", .mesh = 0});
    s.nodes.push_back(test::GltfNode{.name = "eye", .camera = 0});
    s.cameras = 1;
    test::writeGltf(dir.path(), "cam", s);
    r = run(dir, {"cam.gltf", "o.bzm"});
    EXPECT_EQ(r.status, 0);
    // The whole of stderr is compared, so the warning must appear in spite of -q, and no second
    // one may join it.
    EXPECT_EQ(r.err, "ase2bzm: warning: 1 camera left out: a level has no cameras\n");
}

}  // namespace
}  // namespace ase2bzm
