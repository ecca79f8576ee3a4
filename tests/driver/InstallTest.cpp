// The install rules: a fresh prefix gets both tools and their manual pages, and the installed converter works.
#include <string>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

TEST(Install, PrefixGetsBothToolsAndManualPagesAndTheConverterRuns) {
    test::ScratchDir prefix;
    const RunResult install = test::runProgram(
        {ASE2BZM_CMAKE, "--install", ASE2BZM_BUILD_DIR, "--prefix", prefix.path().string()}, prefix.path());
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    const fs::path bin = prefix.path() / "bin";
    for (const fs::path& file : {bin / "ase2bzm", bin / "bzmdump", prefix.path() / "share/man/man1/ase2bzm.1",
                                 prefix.path() / "share/man/man1/bzmdump.1"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_TRUE(readFile(prefix.path() / "share/man/man1/ase2bzm.1").starts_with(".TH ASE2BZM 1 "));

    // The installed converter, run from the prefix, matches the build tree's converter on the example.
    Workspace built;
    const RunResult reference = built.run({std::string(ASE2BZM_EXAMPLES) + "/box_room.ase", "room.bzm"});
    ASSERT_EQ(reference.status, 0);
    Workspace installed;
    const RunResult r = test::runProgram(
        {(bin / "ase2bzm").string(), std::string(ASE2BZM_EXAMPLES) + "/box_room.ase", "room.bzm"}, installed.work());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, reference.out);
    const std::string bzm = readFile(installed.work() / "room.bzm");
    EXPECT_EQ(bzm, readFile(built.work() / "room.bzm"));
    EXPECT_TRUE(soundBzm(bzm));
    const RunResult check = test::runProgram({(bin / "bzmdump").string(), "--check", "room.bzm"}, installed.work());
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "room.bzm: ok\n");
}

}  // namespace
}  // namespace ase2bzm::e2e
