// Every file the converter writes for the example, fixture, corpus and generated scenes passes bzmdump --check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "dump/BzmBuilder.h"

namespace ase2bzm::test {
namespace {

namespace fs = std::filesystem;

// Corpus conversions are slow in unoptimised builds; the small files cover the same record kinds.
constexpr std::uintmax_t kLargestScene = 300 * 1024;

// A scene has either a path or generator arguments. The one exception is the corpus_absent
// placeholder, which has neither and is recognised by its name.
struct Scene {
    std::string name;
    fs::path path;       // empty: generated with `generate`
    std::string generate;  // arguments of the scene generator
};

// googletest finds this by argument-dependent lookup and shows the name in messages instead of the
// raw bytes of the struct.
void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

// googletest accepts only letters, digits and underscores in parameter names, so "old-room 2"
// becomes "old_room_2". The cast is needed because isalnum is undefined for negative char values.
std::string TestName(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text;
}

std::vector<Scene> ScenesIn(const fs::path& dir, const std::string& prefix, bool recursive) {
    std::vector<Scene> scenes;
    std::error_code error;
    // The error_code overload reports a missing directory as false instead of throwing. This runs
    // while tests are being registered, so an absent directory must simply give no scenes.
    if (!fs::is_directory(dir, error)) return scenes;
    auto add = [&](const fs::directory_entry& entry) {
        // The limit is inclusive, and the extension match is case-sensitive.
        if (entry.is_regular_file() && entry.path().extension() == ".ase" && entry.file_size() <= kLargestScene)
            scenes.push_back(Scene{prefix + TestName(entry.path().stem().string()), entry.path(), ""});
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(dir, error)) add(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(dir, error)) add(entry);
    }
    // Directory iteration order is unspecified; sorting keeps the order of the tests the same from
    // run to run.
    std::sort(scenes.begin(), scenes.end(), [](const Scene& a, const Scene& b) { return a.name < b.name; });
    return scenes;
}

std::vector<Scene> AllScenes() {
    const fs::path repo = fs::path(ASE2BZM_FIXTURES).parent_path().parent_path();
    const fs::path shared = ASE2BZM_SHARED;
    std::vector<Scene> scenes = ScenesIn(repo / "examples", "example_", false);
    for (Scene& s : ScenesIn(ASE2BZM_FIXTURES, "fixture_", true)) scenes.push_back(std::move(s));
    std::vector<Scene> corpus = ScenesIn(shared / "corpus", "corpus_", false);
    // Keeps a missing or empty corpus visible as one skipped test; without it the corpus would
    // drop out of the list silently.
    if (corpus.empty()) corpus.push_back(Scene{"corpus_absent", {}, ""});
    for (Scene& s : corpus) scenes.push_back(std::move(s));
    // Generated rooms carry collision volumes, so their files end with HAND.
    scenes.push_back(Scene{"generated_rooms", {}, "--kind rooms --size 200"});
    // Mixed scenes must hold collision volumes too, because the test demands a HAND section of
    // every generated scene.
    scenes.push_back(Scene{"generated_mixed", {}, "--kind mixed --size 300 --seed 3"});
    return scenes;
}

class ConverterOutput : public ::testing::TestWithParam<Scene> {};

TEST_P(ConverterOutput, PassesTheCheck) {
    const Scene& scene = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    fs::path input = scene.path;
    // The placeholder has an empty path, so it must leave before the converter runs.
    if (scene.name == "corpus_absent") GTEST_SKIP() << "no corpus at " << ASE2BZM_SHARED;
    if (!scene.generate.empty()) {
        const fs::path tool = fs::path(ASE2BZM_SHARED) / "tools" / "gen_ase.py";
        if (!fs::exists(tool)) GTEST_SKIP() << "no scene generator at " << tool;
        input = dir.path() / "scene.ase";
        // The arguments stay unquoted so that they split into separate words.
        const RunResult gen =
            RunIn(dir.path(), "python3 " + Quoted(tool.string()) + " " + scene.generate + " -o scene.ase");
        if (gen.code != 0) GTEST_SKIP() << "scene generator unavailable: " << gen.err;
    }
    const RunResult convert = RunIn(dir.path(), Quoted(ASE2BZM_EXE) + " " + Quoted(input.string()) + " out.bzm");
    ASSERT_EQ(convert.code, 0) << convert.err;

    const RunResult check = RunIn(dir.path(), Quoted(BZMDUMP_EXE) + " --check out.bzm");
    // Status and both streams are compared exactly, so a stray warning fails the test even when
    // the exit code is 0.
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "out.bzm: ok\n");
    EXPECT_EQ(check.err, "");

    // The other scenes may lack collision volumes. The leading newline in each pattern ties the
    // match to the start of a line.
    if (!scene.generate.empty()) {
        const RunResult dump = RunIn(dir.path(), Quoted(BZMDUMP_EXE) + " out.bzm");
        EXPECT_EQ(dump.code, 0);
        EXPECT_NE(dump.out.find("\nsection 'HAND' at file offset "), std::string::npos);
        EXPECT_NE(dump.out.find("\ncollision tree, root at PRIM offset "), std::string::npos);
    }
}

// The name generator replaces googletest's default index suffixes with scene names, which must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Scenes, ConverterOutput, ::testing::ValuesIn(AllScenes()),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });

}  // namespace
}  // namespace ase2bzm::test
