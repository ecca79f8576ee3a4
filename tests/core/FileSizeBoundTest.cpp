// Every test program runs under a file-size bound, and the programs the tests start run without it.
#include <sys/resource.h>

#include <string>

#include <gtest/gtest.h>

#include "support/FileSizeBound.h"
#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm {
namespace {

TEST(TestFileSizeBound, HoldsInTheTestAndNotInTheProgramsItStarts) {
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &own), 0);
    EXPECT_NE(own.rlim_cur, RLIM_INFINITY);
    EXPECT_LE(own.rlim_cur, rlim_t{1} << 30);

    // A POSIX shell reports the soft limit in blocks of 512 bytes.
    const rlim_t start = test::fileSizeLimitAtStart();
    const std::string expected = start == RLIM_INFINITY ? "unlimited\n" : std::to_string(start / 512) + "\n";
    test::ScratchDir dir;
    const test::RunResult shell = test::runProgram({"/bin/sh", "-c", "ulimit -f"}, dir.path());
    ASSERT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(shell.out, expected);
}

}  // namespace
}  // namespace ase2bzm
