// Standard output into a regular file: a file that standard error writes too gets the bytes in the order it
// always got them, and under a file-size limit the file and the report stay what they were.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "support/ChildProcess.h"

namespace ase2bzm::e2e {
namespace {

using test::ChildProcess;

// What a run writes to standard output below this size reaches a file shared with standard error only at the
// end.
constexpr size_t kStandardOutputBuffer = size_t{1} << 20;

// A soup whose standard output (about 340 kB) is less than standard output's buffer, and whose left-out face is
// reported on standard error once the conversion is done.
std::string soupWithALeftOutFace() {
    return crossingSoup(300) +
           "*GEOMOBJECT {\n*MESH_VERTEX 0 1e20 -1e20 1e20\n*MESH_VERTEX 1 -1e20 1e20 1e20\n"
           "*MESH_VERTEX 2 1e20 1e20 -1e20\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 "
           "*MESH_SMOOTHING 1 *MESH_MTLID 0\n}\n";
}

// With `2>&1` both streams share one file and one offset: the warning, written at once, comes before all of
// standard output, which waits in its one large buffer until the end, as it always did.
TEST(StandardOutputFile, SharedWithStandardErrorKeepsTheInterleaving) {
    const std::string scene = soupWithALeftOutFace();
    Workspace apart;
    apart.put("scene.ase", scene);
    const RunResult separate = apart.run({"scene.ase", "out.bzm"});
    ASSERT_EQ(separate.status, 0);
    ASSERT_EQ(separate.err, "ase2bzm: warning: 1 face left out: a plane too large for single precision\n");
    ASSERT_LT(separate.out.size(), kStandardOutputBuffer);

    Workspace ws;
    ws.put("scene.ase", scene);
    const std::string command = "exec \"$0\" scene.ase out.bzm >all.txt 2>&1";
    ChildProcess child({{"/bin/sh", "-c", command, ASE2BZM_EXE}, ws.work(), {}, {}});
    EXPECT_EQ(child.finish(), 0);
    EXPECT_TRUE(readFile(ws.work() / "all.txt") == separate.err + separate.out) << "the shared file differs";
    EXPECT_TRUE(readFile(ws.work() / "out.bzm") == readFile(apart.work() / "out.bzm"));
}

// Under a file-size limit below its standard output the run fails on standard output alone: the file holds what
// came before the limit, the BZM is whole and nothing else is left.
TEST(StandardOutputFile, SizeLimitFailsTheRunAndKeepsThePrefix) {
    const std::string scene = crossingSoup(300);
    Workspace whole;
    whole.put("scene.ase", scene);
    const RunResult full = whole.run({"--no-trace", "scene.ase", "out.bzm"});
    ASSERT_EQ(full.status, 0);
    const std::string bzm = readFile(whole.work() / "out.bzm");
    constexpr long long kLimit = 200003;  // past the BZM, inside standard output
    ASSERT_GT(full.out.size(), static_cast<size_t>(kLimit));
    ASSERT_LT(bzm.size(), static_cast<size_t>(kLimit));

    Workspace ws;
    ws.put("scene.ase", scene);
    ChildProcess child({{ASE2BZM_EXE, "--no-trace", "scene.ase", "out.bzm"}, ws.work(), {}, {}, kLimit});
    EXPECT_EQ(child.finish(), 252);
    EXPECT_EQ(child.err(), "ase2bzm: cannot write standard output: File too large\n");
    EXPECT_TRUE(child.out() == full.out.substr(0, static_cast<size_t>(kLimit)))
        << "standard output is not the start of the whole one (" << child.out().size() << " bytes)";
    EXPECT_TRUE(readFile(ws.work() / "out.bzm") == bzm);
    EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"out.bzm", "scene.ase"}));
}

}  // namespace
}  // namespace ase2bzm::e2e
