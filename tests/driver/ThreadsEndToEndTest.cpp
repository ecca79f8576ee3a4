// The thread count changes the speed only: one thread and four give every byte the same.
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

// Triangles crossing each other in a box, some of them coplanar, so that the BSP splits and sorts
// lists long enough for the parallel scoring and trace formatting to share the work out.
std::string crossingSoup(int triangles) {
    std::mt19937 random(20261223);
    auto offset = [&](int spread) { return static_cast<int>(random() % (20 * spread + 1)) / 10.0 - spread; };
    std::ostringstream vertices, faces;
    for (int t = 0; t < triangles; ++t) {
        const double centre[3] = {offset(100), offset(100), offset(100)};
        const bool flat = t % 5 == 0;  // every fifth lies in the plane z = 7
        for (int c = 0; c < 3; ++c)
            vertices << "*MESH_VERTEX " << 3 * t + c << " " << centre[0] + offset(30) << " " << centre[1] + offset(30)
                     << " " << (flat ? 7.0 : centre[2] + offset(30)) << "\n";
        faces << "*MESH_FACE " << t << ": A: " << 3 * t << " B: " << 3 * t + 1 << " C: " << 3 * t + 2
              << " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
    }
    return "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX " + std::to_string(3 * triangles) + "\n*MESH_NUMFACES " +
           std::to_string(triangles) + "\n*MESH_VERTEX_LIST {\n" + vertices.str() + "}\n*MESH_FACE_LIST {\n" +
           faces.str() + "}\n}\n}\n";
}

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
    const std::string scene = crossingSoup(200);
    const Outputs one = convertWithThreads(scene, "1");
    const Outputs four = convertWithThreads(scene, "4");
    ASSERT_EQ(one.run.status, 0) << one.run.err;
    ASSERT_NE(one.log.find("Splitting polygon"), std::string::npos);
    ASSERT_NE(one.log.find("PolyList with 200 polys\n"), std::string::npos);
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
