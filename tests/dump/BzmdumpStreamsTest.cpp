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
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"brick.bzm"}, {"--check", "brick.bzm"}, {"--tree", "brick.bzm"},
          {"--json", "brick.bzm"}, {"--help"}, {"--version"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> argv{BZMDUMP_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess child({argv, dir.path(), {Sink::Path, "/dev/full"}, {}});
        EXPECT_EQ(child.finish(), 2);
        EXPECT_EQ(child.err(), "bzmdump: cannot write standard output: No space left on device\n");
    }
}

}  // namespace
}  // namespace ase2bzm::test
