// End-to-end conversion of every shared corpus scene and of the bundled examples: each must convert and give a
// well-formed file.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

std::vector<std::string> scenesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return names;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".ase") names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

const fs::path kCorpus = fs::path(ASE2BZM_SHARED) / "corpus";
// Lexically, since a fresh clone has no fixtures folder to resolve ".." through.
const fs::path kExamples = fs::path(ASE2BZM_FIXTURES).parent_path().parent_path() / "examples";

std::string testName(const std::string& scene) {
    if (scene.empty()) return "NoCorpus";
    std::string name = fs::path(scene).stem().string();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// One test per scene, so that ctest runs them in parallel; an empty scene stands for a missing corpus.
class SceneConversion : public ::testing::Test {
public:
    explicit SceneConversion(std::string scene) : scene_(std::move(scene)) {}
    void TestBody() override {
        if (scene_.empty()) GTEST_SKIP() << "no corpus at " << kCorpus;
        Workspace ws;
        RunResult r = ws.run({fs::absolute(scene_).string(), "scene.bzm"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(wellFormed(readFile(ws.work() / "scene.bzm")));
    }

private:
    std::string scene_;
};

// Registered by hand rather than as a parameterised suite, which costs a sanitizer build of this file half a
// minute of compiling.
void registerScenes(const char* suite, const std::vector<std::string>& scenes) {
    for (const std::string& scene : scenes)
        ::testing::RegisterTest(suite, testName(scene).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [scene]() -> ::testing::Test* {
                                    // The framework owns and deletes the test objects it asks for.
                                    return std::make_unique<SceneConversion>(scene).release();
                                });
}

[[maybe_unused]] const bool kRegistered = [] {
    std::vector<std::string> corpus = scenesIn(kCorpus);
    if (corpus.empty()) corpus.push_back("");
    registerScenes("Corpus", corpus);
    // The box room test below fails on its own when the examples are missing.
    registerScenes("BundledExample", scenesIn(kExamples));
    return true;
}();

TEST(BoxRoomExample, ChainOfSixFacesWithTheWireCrossingAndTheRoomAsItsOwnCollisionVolume) {
    // Twelve inward triangles: every node keeps one face (two triangles, a Node4) and passes the other ten
    // on, so five Node9 and a last Node6: T = 6 * (2 * (52 + 20) + 16) + 5 * 20 + 12. The volume repeats the
    // six face planes, so PLAN stays at six entries. The wire crosses only the floor, at (2, 2, 0).
    Workspace ws;
    RunResult r = ws.run({fs::absolute(kExamples / "box_room.ase").string(), "room.bzm"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = readFile(ws.work() / "room.bzm");
    ASSERT_TRUE(wellFormed(file));
    const size_t xyzs = 12, plan = xyzs + 12 + 11 * 16, strn = plan + 12 + 6 * 16, prim = strn + 12 + 28;
    EXPECT_EQ(wordAt(file, xyzs + 8), 11 * 16);
    Words wire;
    wire.vertex(2, 2, 1).vertex(2, 2, -1).vertex(2, 2, 0);
    EXPECT_EQ(file.substr(xyzs + 12 + 8 * 16, 48), wire.bytes());
    EXPECT_EQ(wordAt(file, plan + 8), 6 * 16);
    // Front subtrees convert before their node's own list, so the last wall's "plaster" comes before "planks".
    const std::string names("plaster\0planks\0collision\0\x7F  ", 28);
    EXPECT_EQ(file.substr(strn + 8, 32), Words().i(26).raw(names).bytes());
    EXPECT_EQ(wordAt(file, prim + 8), 1072 + 4 + 188);
    EXPECT_EQ(file.size(), prim + 12 + 1072 + 4 + 188 + 20);
    EXPECT_EQ(wordAt(file, file.size() - 8), 15);  // "collision" follows "plaster" and "planks"
}

}  // namespace
}  // namespace ase2bzm::e2e
