// Whole scenes converted end to end: every file of the shared corpus, every bundled example and generated scenes
// must convert and read back without a problem; the box room example is checked word by word.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "dump/BzmFile.h"
#include "support/Bytes.h"

namespace ase2bzm::e2e {
namespace {

const fs::path kCorpus = test::corpusDir();
const fs::path kGenerator = fs::path(ASE2BZM_SHARED) / "tools" / "gen_ase.py";
const fs::path kExamples = ASE2BZM_EXAMPLES;

// Converts `scene` (a path relative to the workspace, or absolute) and returns the file it wrote, which must
// read back without a problem.
std::string convertSoundly(const Workspace& ws, const fs::path& scene) {
    const RunResult r = ws.run({scene.string(), "scene.bzm"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string file = readFile(ws.work() / "scene.bzm");
    EXPECT_TRUE(soundBzm(file));
    return file;
}

// One test over all files, listed when it runs, so that a corpus added after the build is converted too; a
// failure names its file.
TEST(Corpus, EveryFileConvertsToASoundFile) {
    const std::vector<fs::path> scenes = test::aseFilesIn(kCorpus);
    if (scenes.empty()) GTEST_SKIP() << "no corpus: no .ase file in " << kCorpus;
    for (const fs::path& scene : scenes) {
        SCOPED_TRACE(scene.filename().string());
        convertSoundly(Workspace(), fs::absolute(scene));
    }
}

TEST(BundledExamples, EveryExampleConvertsToASoundFile) {
    const std::vector<fs::path> scenes = test::aseFilesIn(kExamples);
    ASSERT_FALSE(scenes.empty()) << "no examples in " << kExamples;
    for (const fs::path& scene : scenes) {
        SCOPED_TRACE(scene.filename().string());
        convertSoundly(Workspace(), fs::absolute(scene));
    }
}

// Rooms carry collision volumes, so their files end with a HAND section and a collision tree.
TEST(GeneratedScenes, RoomsAndMixedScenesConvertToSoundFilesWithACollisionTree) {
    if (!fs::exists(kGenerator)) GTEST_SKIP() << "no scene generator at " << kGenerator;
    const std::vector<std::vector<std::string>> scenes = {{"--kind", "rooms", "--size", "200"},
                                                          {"--kind", "mixed", "--size", "300", "--seed", "3"}};
    for (const std::vector<std::string>& options : scenes) {
        SCOPED_TRACE(options[1]);
        Workspace ws;
        std::vector<std::string> argv{"python3", kGenerator.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-o", "scene.ase"});
        const RunResult generated = test::runProgram(argv, ws.work());
        if (generated.status != 0) GTEST_SKIP() << "the scene generator did not run: " << generated.err;
        const std::string file = convertSoundly(ws, "scene.ase");
        const dump::BzmFile read = dump::LoadBzm("scene.bzm", test::Bytes(file.begin(), file.end()));
        EXPECT_NE(read.hand, nullptr);
        EXPECT_NE(read.collision, nullptr);
    }
}

TEST(BoxRoomExample, ChainOfSixFacesWithTheWireCrossingAndTheRoomAsItsOwnCollisionVolume) {
    // Twelve inward triangles: every node keeps one face (two triangles, a Node4) and passes the other ten
    // on, so five Node9 and a last Node6: T = 6 * (2 * (52 + 20) + 16) + 5 * 20 + 12. The volume repeats the
    // six face planes, so PLAN stays at six entries. The wire crosses only the floor, at (2, 2, 0).
    Workspace ws;
    RunResult r = ws.run({fs::absolute(kExamples / "box_room.ase").string(), "room.bzm"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = readFile(ws.work() / "room.bzm");
    ASSERT_TRUE(soundBzm(file));
    const size_t xyzs = 12, plan = xyzs + 12 + 11 * 16, strn = plan + 12 + 6 * 16, prim = strn + 12 + 28;
    EXPECT_EQ(test::wordAt(file, xyzs + 8), 11u * 16);
    Words wire;
    wire.vertex(2, 2, 1).vertex(2, 2, -1).vertex(2, 2, 0);
    EXPECT_EQ(file.substr(xyzs + 12 + 8 * 16, 48), wire.bytes());
    EXPECT_EQ(test::wordAt(file, plan + 8), 6u * 16);
    // Front subtrees convert before their node's own list, so the last wall's "plaster" comes before "planks".
    const std::string names("plaster\0planks\0collision\0\x7F  ", 28);
    EXPECT_EQ(file.substr(strn + 8, 32), Words().i(26).raw(names).bytes());
    EXPECT_EQ(test::wordAt(file, prim + 8), 1072u + 4 + 188);
    EXPECT_EQ(file.size(), prim + 12 + 1072 + 4 + 188 + 20);
    EXPECT_EQ(test::wordAt(file, file.size() - 8), 15u);  // "collision" follows "plaster" and "planks"
}

}  // namespace
}  // namespace ase2bzm::e2e
