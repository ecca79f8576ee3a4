// Pool values that are not finite numbers: damage in the vertex pool, a warning in the plane pool, and the views
// leave out what uses them instead of drawing an empty frame.
#include <cmath>
#include <limits>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

long Count(const std::string& text, const std::regex& what) {
    return std::distance(std::sregex_iterator(text.begin(), text.end(), what), std::sregex_iterator());
}

class NonFinite : public ViewTest {};

TEST_F(NonFinite, VerticesAreDamageThatCheckReports) {
    BzmBuilder one = ViewLevel();
    one.vertices[4].v[1] = kInfinity;
    const RunResult r = Run(one.Bytes(), "--check");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "f.bzm: XYZS: 1 vertex holds a value that is not a finite number, the first at position 4\n");

    // Any of the four values, the first count.
    BzmBuilder two = ViewLevel();
    two.vertices[2].v[0] = std::nanf("");
    two.vertices[5].v[3] = -kInfinity;
    EXPECT_EQ(Run(two.Bytes(), "--check").out,
              "f.bzm: XYZS: 2 vertices hold a value that is not a finite number, the first at position 2\n");
}

TEST_F(NonFinite, PlanesAreAWarningAndTheFileIsSound) {
    BzmBuilder b = ViewLevel();
    b.planes[0].v[3] = std::nanf("");
    const RunResult r = Run(b.Bytes(), "--check");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "f.bzm: warning: PLAN: 1 plane holds a value that is not a finite number, the first at position 0\n"
              "f.bzm: ok\n");
    // Collision volume 1 is the half-space of plane 0 alone.
    const RunResult obj = Run(b.Bytes(), "--obj f.obj");
    EXPECT_EQ(obj.status, 0);
    EXPECT_NE(obj.err.find("bzmdump: f.bzm: collision volume 1: plane 0 is not a finite plane; left out\n"),
              std::string::npos)
        << obj.err;
}

// Vertex 4 is a corner of the wall triangle and an end of the line segment.
TEST_F(NonFinite, ViewsLeaveOutWhatUsesSuchAVertexWithANote) {
    const Bytes sound = ViewLevel().Bytes();
    BzmBuilder b = ViewLevel();
    b.vertices[4].v[1] = kInfinity;
    const Bytes damaged = b.Bytes();
    const std::string notes =
        "bzmdump: f.bzm: 1 polygon has a corner that is not a finite point; left out\n"
        "bzmdump: f.bzm: 1 line segment has an end that is not a finite point; left out\n";

    const std::regex polygon("<polygon");
    const RunResult soundPlan = Run(sound, "--svg f.svg");
    ASSERT_EQ(soundPlan.status, 0);
    const std::string soundSvg = readFile(dir_.path() / "f.svg");
    const RunResult svg = Run(damaged, "--svg f.svg");
    EXPECT_EQ(svg.status, 0);
    // The sound file's own notes (the one-plane volume is unbounded) follow.
    EXPECT_EQ(svg.err, notes + soundPlan.err);
    const std::string plan = readFile(dir_.path() / "f.svg");
    EXPECT_EQ(Count(plan, polygon), Count(soundSvg, polygon) - 1);
    EXPECT_EQ(Count(plan, std::regex("nan|inf", std::regex::icase)), 0);

    const std::regex face("\nf ");
    const std::regex vertex("\nv ");
    const RunResult soundMesh = Run(sound, "--obj f.obj");
    ASSERT_EQ(soundMesh.status, 0);
    const std::string soundObj = readFile(dir_.path() / "f.obj");
    const RunResult obj = Run(damaged, "--obj f.obj");
    EXPECT_EQ(obj.status, 0);
    EXPECT_EQ(obj.err, notes + soundMesh.err);
    const std::string mesh = readFile(dir_.path() / "f.obj");
    EXPECT_EQ(Count(mesh, face), Count(soundObj, face) - 1);
    EXPECT_EQ(Count(mesh, vertex), Count(soundObj, vertex)) << "the pool's numbering is kept";
    EXPECT_EQ(Count(mesh, std::regex("nan|inf", std::regex::icase)), 0);

    // The box is that of the finite vertices: (0, -1, 0) to (2, 2, 5), vertex 4 at (0, 0, 3) lying inside it.
    const RunResult json = Run(damaged, "--json");
    ASSERT_EQ(json.status, 0);
    const nlohmann::json stats = nlohmann::json::parse(json.out);
    EXPECT_EQ(stats["bounding_box"], nlohmann::json::parse(R"({"min": [0, -1, 0], "max": [2, 2, 5]})"));
}

}  // namespace
}  // namespace ase2bzm::test
