// bzmdump's version line and its exit status when standard output cannot take what it shows.
#include <string>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm::test {
namespace {

TEST(BzmdumpVersion, PrintsNameAndVersionAndExitsZero) {
    ScratchDir dir;
    const RunResult r = runProgram({BZMDUMP_EXE, "--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("bzmdump ") + ASE2BZM_VERSION_TEXT + "\n");
    EXPECT_EQ(r.err, "");
}

// The converter's one-triangle example: the dump, the check and the help all have something to print.
TEST(BzmdumpFullStandardOutput, EveryPrintingModeFailsWithStatusTwo) {
    ScratchDir dir;
    const RunResult made =
        runProgram({ASE2BZM_EXE, std::string(ASE2BZM_EXAMPLES) + "/brick_triangle.ase", "brick.bzm"}, dir.path());
    ASSERT_EQ(made.status, 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"brick.bzm"},
                                                 {"--check", "brick.bzm"},
                                                 {"--tree", "brick.bzm"},
                                                 {"--json", "brick.bzm"},
                                                 {"--help"},
                                                 {"--version"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> argv{BZMDUMP_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess child({argv, dir.path(), {Sink::Path, "/dev/full"}, {}});
        EXPECT_EQ(child.finish(), 2);
        EXPECT_EQ(child.err(), "bzmdump: cannot write standard output: No space left on device\n");
    }
}

// Output far larger than the stream's buffer goes out in the middle of the run, not at the final flush: the
// reason still is the write's own.
TEST(BzmdumpFullStandardOutput, ALargeViewNamesTheReasonOfTheFailedWrite) {
    ScratchDir dir;
    // Triangles in the planes x = 0 .. 599: one BSP node each, a tree of some 100 kB as an outline.
    std::string scene = "*GEOMOBJECT {\n*MESH {\n";
    for (int i = 0; i < 600; ++i) {
        const std::string x = std::to_string(i);
        scene += "*MESH_VERTEX " + std::to_string(3 * i) + " " + x + " 0 0\n";
        scene += "*MESH_VERTEX " + std::to_string(3 * i + 1) + " " + x + " 1 0\n";
        scene += "*MESH_VERTEX " + std::to_string(3 * i + 2) + " " + x + " 0 1\n";
    }
    for (int i = 0; i < 600; ++i)
        scene += "*MESH_FACE " + std::to_string(i) + ": A: " + std::to_string(3 * i) +
                 " B: " + std::to_string(3 * i + 1) + " C: " + std::to_string(3 * i + 2) +
                 " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    scene += "}\n}\n";
    writeFile(dir.path() / "planes.ase", scene);
    const RunResult made = runProgram({ASE2BZM_EXE, "-q", "--no-trace", "planes.ase", "planes.bzm"}, dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{BZMDUMP_EXE, "--tree", "planes.bzm"}, {BZMDUMP_EXE, "planes.bzm"}}) {
        SCOPED_TRACE(argv[1]);
        ASSERT_GT(runProgram(argv, dir.path()).out.size(), size_t{65536});
        ChildProcess child({argv, dir.path(), {Sink::Path, "/dev/full"}, {}});
        EXPECT_EQ(child.finish(), 2);
        EXPECT_EQ(child.err(), "bzmdump: cannot write standard output: No space left on device\n");
    }
}

}  // namespace
}  // namespace ase2bzm::test
