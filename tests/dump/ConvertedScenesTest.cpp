// Converter outputs of whole scenes (the examples, every corpus file, generated scenes of every kind): each converts,
// reads back without a problem, and every view of it agrees with the file's figures.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <utility>
#include <vector>

#include "dump/BzmFile.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/SoundBzm.h"

namespace ase2bzm::test {
namespace {

// The views of larger corpus scenes take long in the sanitizer build; the small ones hold the same kinds of
// records. Every scene is converted and read back whatever its size.
constexpr std::uintmax_t kLargestViewedScene = 300 * 1024;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Converts `scene` in `dir` (a path relative to it, or absolute); the file written must read back without a
// problem. Returns the file.
std::string ConvertSoundly(const fs::path& dir, const fs::path& scene) {
    const RunResult convert = runProgram({ASE2BZM_EXE, scene.string(), "out.bzm"}, dir);
    EXPECT_EQ(convert.status, 0) << convert.err;
    const std::string file = readFile(dir / "out.bzm");
    EXPECT_TRUE(soundBzm(file));
    return file;
}

// Checks all four views of `dir`/out.bzm against its JSON figures; `leftOut` counts the collision volumes the
// views could not draw.
void CheckViews(const fs::path& dir, size_t& leftOut) {
    const RunResult json = runProgram({BZMDUMP_EXE, "--json", "out.bzm"}, dir);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const nlohmann::json stats = nlohmann::json::parse(json.out);

    const RunResult views = runProgram({BZMDUMP_EXE, "--obj", "out.obj", "--svg", "out.svg", "out.bzm"}, dir);
    ASSERT_EQ(views.status, 0) << views.err;
    // The only notes a converter output may give are volumes left out, each named once.
    leftOut = Count(views.err, ": collision volume ");
    EXPECT_EQ(Count(views.err, "\n"), leftOut) << views.err;

    Assimp::Importer importer;
    const aiScene* obj = importer.ReadFile((dir / "out.obj").string(), 0);
    ASSERT_NE(obj, nullptr) << importer.GetErrorString();
    size_t polygonFaces = 0, lineFaces = 0, volumeGroups = 0;
    for (unsigned i = 0; i < obj->mRootNode->mNumChildren; ++i) {
        const aiNode& group = *obj->mRootNode->mChildren[i];
        const std::string name = group.mName.C_Str();
        size_t faces = 0;
        for (unsigned m = 0; m < group.mNumMeshes; ++m) faces += obj->mMeshes[group.mMeshes[m]]->mNumFaces;
        if (name == "lines") {
            lineFaces += faces;
        } else if (name.rfind("collision_", 0) == 0) {
            volumeGroups += faces > 0;
        } else {
            polygonFaces += faces;
        }
    }
    EXPECT_EQ(polygonFaces, stats["polygons"].get<size_t>());
    EXPECT_EQ(lineFaces, stats["line_segments"].get<size_t>());
    EXPECT_EQ(volumeGroups + leftOut, stats["collision_volumes"].size());

    // The plan draws no more polygons than the file has, and a real renderer takes it.
    const std::string svg = readFile(dir / "out.svg");
    EXPECT_LE(Count(svg, "<polygon class=\"t"), stats["polygons"].get<size_t>());
    EXPECT_EQ(Count(svg, "<title>collision volume "), volumeGroups);
    if (runProgram({"rsvg-convert", "--version"}, dir).status == 0) {
        const RunResult render = runProgram({"rsvg-convert", "out.svg", "-o", "out.png"}, dir);
        EXPECT_EQ(render.status, 0) << render.err;
    }

    // The outline has a line per node and a heading per tree.
    const RunResult tree = runProgram({BZMDUMP_EXE, "--tree", "out.bzm"}, dir);
    ASSERT_EQ(tree.status, 0) << tree.err;
    size_t nodes = 0;
    for (const char* t : {"main", "collision"})
        for (const auto& [type, count] : stats["records"][t].items()) nodes += count.get<size_t>();
    const bool hand = std::any_of(stats["sections"].begin(), stats["sections"].end(),
                                  [](const nlohmann::json& s) { return s["tag"] == "HAND"; });
    const size_t missing = stats["records"]["main"].empty() + (hand && stats["records"]["collision"].empty());
    EXPECT_EQ(Count(tree.out, "\n"), nodes + missing + 1 + hand);
}

TEST(ConvertedScenes, EveryBundledExample) {
    const std::vector<fs::path> scenes = aseFilesIn(ASE2BZM_EXAMPLES);
    ASSERT_FALSE(scenes.empty()) << "no examples in " << ASE2BZM_EXAMPLES;
    for (const fs::path& scene : scenes) {
        SCOPED_TRACE(scene.filename().string());
        ScratchDir dir;
        ConvertSoundly(dir.path(), fs::absolute(scene));
        size_t leftOut = 0;
        CheckViews(dir.path(), leftOut);
    }
}

// The corpus is listed when the tests run, not when they are built, so that a corpus added after the build is
// converted too. The registered tests are a fixed number of parts that deal the files out among themselves, so
// that ctest runs the parts side by side; a failure names its file.
constexpr int kCorpusParts = 4;

// The files of one part: largest first, each to the part with the fewest bytes so far, so that the parts take
// about the same time and every run deals the same way.
std::vector<fs::path> CorpusPart(const std::vector<fs::path>& files, int part) {
    std::vector<std::pair<std::uintmax_t, fs::path>> bySize;
    for (const fs::path& f : files) bySize.emplace_back(fs::file_size(f), f);
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<std::uintmax_t> load(kCorpusParts, 0);
    std::vector<fs::path> mine;
    for (const auto& [size, file] : bySize) {
        const auto lightest = std::min_element(load.begin(), load.end()) - load.begin();
        load[static_cast<size_t>(lightest)] += size;
        if (lightest == part) mine.push_back(file);
    }
    return mine;
}

class CorpusFiles : public ::testing::TestWithParam<int> {};

TEST_P(CorpusFiles, ConvertReadBackAndShowTheirViews) {
    const std::vector<fs::path> files = aseFilesIn(corpusDir());
    if (files.empty()) GTEST_SKIP() << "no corpus: no .ase file in " << corpusDir();
    const std::vector<fs::path> scenes = CorpusPart(files, GetParam());
    if (scenes.empty()) GTEST_SKIP() << "the corpus has too few files for part " << GetParam();
    for (const fs::path& scene : scenes) {
        SCOPED_TRACE(scene.filename().string());
        ScratchDir dir;
        ConvertSoundly(dir.path(), fs::absolute(scene));
        if (fs::file_size(scene) > kLargestViewedScene) continue;
        size_t leftOut = 0;
        CheckViews(dir.path(), leftOut);
    }
}

INSTANTIATE_TEST_SUITE_P(ConvertedScenes, CorpusFiles, ::testing::Range(0, kCorpusParts));

TEST(ConvertedScenes, GeneratedScenesOfEveryKind) {
    const fs::path generator = fs::path(ASE2BZM_SHARED) / "tools" / "gen_ase.py";
    if (!fs::exists(generator)) GTEST_SKIP() << "no scene generator at " << generator;
    struct Kind {
        std::vector<std::string> options;
        bool collision;  // rooms carry collision volumes, so their files end with HAND and a collision tree
    };
    const std::vector<Kind> kinds = {{{"--kind", "rooms", "--size", "300"}, true},
                                     {{"--kind", "terrain", "--size", "300"}, false},
                                     {{"--kind", "sphere", "--size", "200"}, false},
                                     {{"--kind", "soup", "--size", "200"}, false},
                                     {{"--kind", "mixed", "--size", "400", "--seed", "3"}, true},
                                     {{"--kind", "rooms", "--size", "200", "--no-collision"}, false}};
    for (const auto& [options, collision] : kinds) {
        SCOPED_TRACE(options[1] + (options.size() > 4 ? " " + options[4] : ""));
        ScratchDir dir;
        std::vector<std::string> argv{"python3", generator.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-o", "scene.ase"});
        const RunResult generated = runProgram(argv, dir.path());
        if (generated.status != 0) GTEST_SKIP() << "the scene generator did not run: " << generated.err;
        const std::string file = ConvertSoundly(dir.path(), "scene.ase");
        const dump::BzmFile read = dump::LoadBzm("out.bzm", Bytes(file.begin(), file.end()));
        EXPECT_EQ(read.hand != nullptr, collision);
        EXPECT_EQ(read.collision != nullptr, collision);
        // The generator's volumes are crates and wedges, all bounded: every one is drawn.
        size_t leftOut = 0;
        CheckViews(dir.path(), leftOut);
        EXPECT_EQ(leftOut, 0u);
    }
}

}  // namespace
}  // namespace ase2bzm::test
