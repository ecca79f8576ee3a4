// Every view of converter outputs (examples, corpus, generated scenes of every kind) agrees with the file's figures.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <nlohmann/json.hpp>
#include <algorithm>

#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm::test {
namespace {

// Larger corpus scenes take long to convert in the sanitizer build; the small ones hold the same kinds
// of records.
constexpr std::uintmax_t kLargestCorpusScene = 300 * 1024;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Converts `scene` in `dir` and checks all four views of the result against its JSON figures; `leftOut`
// counts the collision volumes the views could not draw.
void CheckViews(const fs::path& dir, const fs::path& scene, size_t& leftOut) {
    const RunResult convert = runProgram({ASE2BZM_EXE, scene.string(), "out.bzm"}, dir);
    ASSERT_EQ(convert.status, 0) << convert.err;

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

TEST(ViewsOnScenes, ExamplesAndCorpus) {
    std::vector<fs::path> scenes = aseFilesIn(ASE2BZM_EXAMPLES);
    ASSERT_FALSE(scenes.empty());
    size_t corpus = 0;
    for (const fs::path& p : aseFilesIn(corpusDir())) {
        if (fs::file_size(p) > kLargestCorpusScene) continue;
        scenes.push_back(p);
        ++corpus;
    }
    if (corpus == 0) std::cout << "no corpus scenes at " << corpusDir() << ": examples only\n";
    for (const fs::path& scene : scenes) {
        SCOPED_TRACE(scene.filename().string());
        ScratchDir dir;
        size_t leftOut = 0;
        CheckViews(dir.path(), fs::absolute(scene), leftOut);
    }
}

TEST(ViewsOnScenes, GeneratedScenesOfEveryKind) {
    const fs::path generator = fs::path(ASE2BZM_SHARED) / "tools" / "gen_ase.py";
    if (!fs::exists(generator)) GTEST_SKIP() << "no scene generator at " << generator;
    const std::vector<std::vector<std::string>> kinds = {
        {"--kind", "rooms", "--size", "300"}, {"--kind", "terrain", "--size", "300"},
        {"--kind", "sphere", "--size", "200"}, {"--kind", "soup", "--size", "200"},
        {"--kind", "mixed", "--size", "400", "--seed", "3"}, {"--kind", "rooms", "--size", "200", "--no-collision"}};
    for (const std::vector<std::string>& options : kinds) {
        SCOPED_TRACE(options[1] + (options.size() > 4 ? " " + options[4] : ""));
        ScratchDir dir;
        std::vector<std::string> argv{"python3", generator.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-o", "scene.ase"});
        const RunResult generated = runProgram(argv, dir.path());
        if (generated.status != 0) GTEST_SKIP() << "the scene generator did not run: " << generated.err;
        // The generator's volumes are crates and wedges, all bounded: every one is drawn.
        size_t leftOut = 0;
        CheckViews(dir.path(), "scene.ase", leftOut);
        EXPECT_EQ(leftOut, 0u);
    }
}

}  // namespace
}  // namespace ase2bzm::test
