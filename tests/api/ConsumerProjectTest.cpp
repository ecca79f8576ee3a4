// The installed package in a project of its own, built with Ninja: one rule per level, only changed levels
// converted again, and the library linked, converting as the program does.
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

RunResult runIn(const fs::path& dir, const std::vector<std::string>& argv) { return test::runProgram(argv, dir); }

// The levels the build converted, from Ninja's descriptions of the steps it ran.
std::set<std::string> converted(const std::string& buildOutput) {
    std::set<std::string> levels;
    const std::string mark = "Converting level ";
    for (size_t at = buildOutput.find(mark); at != std::string::npos; at = buildOutput.find(mark, at)) {
        at += mark.size();
        levels.insert(buildOutput.substr(at, buildOutput.find_first_of("\r\n", at) - at));
    }
    return levels;
}

TEST(ConsumerProject, ConvertsOnlyChangedLevelsAndLinksTheLibrary) {
    test::ScratchDir root;
    const fs::path prefix = root.path() / "prefix", scenes = root.path() / "scenes", build = root.path() / "build";
    const RunResult install =
        runIn(root.path(), {ASE2BZM_CMAKE, "--install", ASE2BZM_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    fs::create_directories(scenes);
    writeFile(scenes / "room.ase", readFile(kRoomScene));
    writeFile(scenes / "tri.ase", readFile(std::string(ASE2BZM_EXAMPLES) + "/brick_triangle.ase"));
    writeFile(scenes / "soup.ase", crossingSoup(60));
    writeFile(scenes / "level.glb", readFile(std::string(ASE2BZM_FIXTURES) + "/blender/level.glb"));
    // Scenes older than anything the build makes, so that a touch later is newer than their levels and nothing else.
    const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const char* scene : {"room.ase", "tri.ase", "soup.ase", "level.glb"})
        fs::last_write_time(scenes / scene, past);

    const RunResult configure =
        runIn(root.path(), {ASE2BZM_CMAKE, "-S", ASE2BZM_CONSUMER, "-B", build.string(), "-G", "Ninja",
                            "-DCMAKE_PREFIX_PATH=" + prefix.string(),
                            "-DLEVEL_SOURCES=" + (scenes / "room.ase").string() + ";" + (scenes / "tri.ase").string() +
                                ";" + (scenes / "soup.ase").string() + ";" + (scenes / "level.glb").string()});
    ASSERT_EQ(configure.status, 0) << configure.out << configure.err;
    const RunResult first = runIn(build, {"ninja"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(converted(first.out), (std::set<std::string>{"room", "tri", "soup", "level"})) << first.out;

    // Each level is what the installed converter writes for it.
    for (const char* scene : {"room.ase", "tri.ase", "soup.ase", "level.glb"}) {
        Workspace alone;
        const RunResult r = runIn(
            alone.work(), {(prefix / "bin/ase2bzm").string(), "--no-trace", (scenes / scene).string(), "one.bzm"});
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path level = build / "levels" / fs::path(scene).replace_extension(".bzm");
        EXPECT_TRUE(readFile(level) == readFile(alone.work() / "one.bzm")) << scene;
    }

    // A newer scene: that level alone is converted again; then there is nothing to do.
    fs::last_write_time(scenes / "tri.ase", fs::file_time_type::clock::now());
    const RunResult second = runIn(build, {"ninja"});
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(converted(second.out), std::set<std::string>{"tri"}) << second.out;
    const RunResult third = runIn(build, {"ninja"});
    ASSERT_EQ(third.status, 0) << third.out << third.err;
    EXPECT_EQ(third.out, "ninja: no work to do.\n");
    // A new converter converts every level again.
    fs::last_write_time(prefix / "bin/ase2bzm", fs::file_time_type::clock::now());
    const RunResult fourth = runIn(build, {"ninja", "levels"});
    ASSERT_EQ(fourth.status, 0) << fourth.out << fourth.err;
    EXPECT_EQ(converted(fourth.out), (std::set<std::string>{"room", "tri", "soup", "level"})) << fourth.out;

    // The library, linked into the project's own program, writes the same bytes as the program.
    const RunResult linked = runIn(build, {(build / "convert_in_process").string(), (scenes / "soup.ase").string(),
                                           (build / "in_process.bzm").string()});
    ASSERT_EQ(linked.status, 0) << linked.err;
    const std::string inProcess = readFile(build / "in_process.bzm");
    EXPECT_TRUE(inProcess == readFile(build / "levels/soup.bzm"));
    EXPECT_TRUE(linked.out.starts_with(std::to_string(inProcess.size()) + " bytes, ")) << linked.out;
}

TEST(ConsumerProject, ThePkgConfigFileFindsTheInstalledHeaderAndLibrary) {
    test::ScratchDir root;
    const fs::path prefix = root.path() / "moved";
    const RunResult install =
        runIn(root.path(), {ASE2BZM_CMAKE, "--install", ASE2BZM_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    fs::path pcDir;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (entry.path().filename() == "ase2bzm.pc") pcDir = entry.path().parent_path();
    ASSERT_FALSE(pcDir.empty());
    const RunResult flags = runIn(root.path(), {"env", "PKG_CONFIG_PATH=" + pcDir.string(), "pkg-config",
                                                "--cflags-only-I", "--libs-only-L", "--libs-only-l", "ase2bzm"});
    ASSERT_EQ(flags.status, 0) << flags.err;
    // Every folder it names is in the prefix it was installed to, and holds the header or the library.
    bool header = false, library = false;
    std::istringstream words(flags.out);
    for (std::string word; words >> word;) {
        if (word.starts_with("-I") && fs::exists(fs::path(word.substr(2)) / "ase2bzm/ase2bzm.h")) header = true;
        if (word.starts_with("-L") && fs::exists(fs::path(word.substr(2)) / "libase2bzm.a")) library = true;
    }
    EXPECT_TRUE(header && library) << flags.out;
    EXPECT_NE(flags.out.find(" -lase2bzm"), std::string::npos) << flags.out;
}

}  // namespace
}  // namespace ase2bzm::e2e
