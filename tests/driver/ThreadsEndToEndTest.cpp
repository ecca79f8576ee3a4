// The thread count changes the speed only: one thread and four give every byte the same.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

struct Outputs {
    RunResult run;
    std::string log, bzm;
};

Outputs convertWithThreads(const std::string& scene, const char* threads) {
    Workspace ws;
    ws.put("soup.ase", scene);
    setenv("ASE2BZM_THREADS", threads, 1);
    Outputs o{ws.run({"soup.ase", "soup.bzm"}), "", ""};
    unsetenv("ASE2BZM_THREADS");
    o.log = readFile(ws.log());
    o.bzm = readFile(ws.work() / "soup.bzm");
    return o;
}

TEST(Threads, OneAndFourThreadsWriteTheSameBytes) {
    // Loops of little work stay on one thread: 450 triangles (about 360 distinct planes) make the
    // root's scoring a loop large enough to be shared out.
    const std::string scene = crossingSoup(450);
    const Outputs one = convertWithThreads(scene, "1");
    const Outputs four = convertWithThreads(scene, "4");
    ASSERT_EQ(one.run.status, 0) << one.run.err;
    ASSERT_NE(one.log.find("Splitting polygon"), std::string::npos);
    ASSERT_NE(one.log.find("PolyList with 450 polys\n"), std::string::npos);
    EXPECT_EQ(four.run.status, one.run.status);
    EXPECT_EQ(four.run.err, one.run.err);
    // Compared as booleans: a failure must not print megabytes.
    EXPECT_TRUE(four.run.out == one.run.out) << "standard output differs";
    EXPECT_TRUE(four.log == one.log) << "zorvexout.txt differs";
    EXPECT_TRUE(four.bzm == one.bzm) << "the BZM file differs";
    EXPECT_GT(one.bzm.size(), 1000u);
}

}  // namespace
}  // namespace ase2bzm::e2e
