// End-to-end runs over input the converter cannot use: the warnings on standard error, and every other stream
// and file exactly as if the unusable part had never been written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

const fs::path kBoxRoom = fs::path(ASE2BZM_EXAMPLES) / "box_room.ase";

struct Outcome {
    RunResult run;
    std::string bzm;
    std::string log;
};

Outcome convert(const std::string& scene) {
    Workspace ws;
    ws.put("scene.ase", scene);
    Outcome o;
    o.run = ws.run({"scene.ase", "scene.bzm"});
    o.bzm = readFile(ws.work() / "scene.bzm");
    o.log = readFile(ws.log());
    return o;
}

// Exit status, standard output, the file and the trace; standard error is each test's own business.
void expectSameRun(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.run.status, want.run.status);
    EXPECT_TRUE(got.run.out == want.run.out) << "standard output differs";
    EXPECT_TRUE(got.bzm == want.bzm) << "BZM file differs";
    EXPECT_TRUE(got.log == want.log) << "trace differs";
}

std::string boxRoom() {
    std::string room = readFile(kBoxRoom);
    EXPECT_NE(room.find("*SHAPEOBJECT"), std::string::npos) << "box room example missing at " << kBoxRoom;
    return room;
}

// The text with `insert` put right before the first occurrence of `before`.
std::string insertedBefore(std::string text, const std::string& before, const std::string& insert) {
    const size_t at = text.find(before);
    EXPECT_NE(at, std::string::npos) << before;
    if (at != std::string::npos) text.insert(at, insert);
    return text;
}

// The text with its only `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string triangleObject(const std::string& x0) {
    return "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_VERTEX    0\t" + x0 +
           "\t0.0000\t0.0000\n"
           "\t\t*MESH_VERTEX    1\t1.0000\t1.0000\t0.5000\n"
           "\t\t*MESH_VERTEX    2\t2.0000\t1.0000\t1.0000\n"
           "\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 \t"
           "*MESH_MTLID 0\n\t}\n}\n";
}

const char* const kWallFace5 = "\t\t\t*MESH_FACE    5:";
// Vertices are looked up by position, so the new one goes after the last.
const char* const kAfterWallVertex7 = "\t\t}\n\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE    0:    A:    4";
const char* const kWireEnd = "\t}\n}\n*COLLISION_VOLUMES";

std::string manyInfiniteKnots(int count) {
    std::string knots;
    for (int k = 0; k < count; ++k)
        knots += "\t\t*SHAPE_VERTEX_KNOT    " + std::to_string(k + 2) + "\t1e999\t2.0000\t-1.0000\n";
    return knots;
}

struct LeftOutCase {
    const char* name;
    std::string scene;    // the box room with something unusable added
    std::string warning;  // the whole of standard error
};

void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }

class LeftOutOfTheBoxRoom : public ::testing::TestWithParam<LeftOutCase> {};

// The room converts to 12 polygons, a line and one collision volume; none of that may change.
TEST_P(LeftOutOfTheBoxRoom, WarnsAndConvertsTheRestAsIfItWereAbsent) {
    const Outcome room = convert(boxRoom());
    ASSERT_EQ(room.run.status, 0);
    ASSERT_EQ(room.run.err, "");
    const Outcome got = convert(GetParam().scene);
    expectSameRun(got, room);
    EXPECT_EQ(got.run.err, GetParam().warning);
}

INSTANTIATE_TEST_SUITE_P(
    LeftOutEndToEnd, LeftOutOfTheBoxRoom,
    ::testing::Values(
        // Its normal has a length near 1e40: normalised in single precision it is (0, 0, 0), a plane that would
        // take every face to one side as the root splitter.
        LeftOutCase{"NormalTooLong",
                    insertedBefore(boxRoom(), "*SHAPEOBJECT",
                                   "*GEOMOBJECT {\n*MESH_VERTEX 0 1e20 -1e20 1e20\n*MESH_VERTEX 1 -1e20 1e20 1e20\n"
                                   "*MESH_VERTEX 2 1e20 1e20 -1e20\n*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 "
                                   "*MESH_SMOOTHING 1 *MESH_MTLID 0\n}\n"),
                    "ase2bzm: warning: 1 face left out: a plane too large for single precision\n"},
        // Between two wall faces, sharing two corners with them; the walls declare the face and the vertex.
        LeftOutCase{
            "InfiniteCornerAmongTheWalls",
            insertedBefore(insertedBefore(replaced(replaced(boxRoom(), "*MESH_NUMFACES 10", "*MESH_NUMFACES 11"),
                                                   "*MESH_NUMVERTEX 8", "*MESH_NUMVERTEX 9"),
                                          kWallFace5,
                                          "\t\t\t*MESH_FACE    10:    A:    3 B:    8 C:    6 AB:    1 BC:  "
                                          "  1 CA:    0\t *MESH_SMOOTHING 3 \t*MESH_MTLID 0\n"),
                           kAfterWallVertex7, "\t\t\t*MESH_VERTEX    8\t1e999\t4.0000\t0.0000\n"),
            "ase2bzm: warning: 1 face left out: a coordinate that is not a finite number\n"},
        LeftOutCase{"CornerIndexOutside",
                    insertedBefore(replaced(boxRoom(), "*MESH_NUMFACES 10", "*MESH_NUMFACES 12"), kWallFace5,
                                   "\t\t\t*MESH_FACE    10:    A:    3 B:    8 C:    6 AB:    1 BC:    1 CA:    0\t "
                                   "*MESH_SMOOTHING 3 \t*MESH_MTLID 0\n"
                                   "\t\t\t*MESH_FACE    11:    A:    -1 B:    2 C:    6 AB:    1 BC:    1 CA:    0\t "
                                   "*MESH_SMOOTHING 3 \t*MESH_MTLID 0\n"),
                    "ase2bzm: warning: 2 faces left out: a corner index outside the object's vertices\n"},
        // Every segment with an infinite end would be split at every plane node it meets.
        LeftOutCase{"InfiniteLineEnds", insertedBefore(boxRoom(), kWireEnd, manyInfiniteKnots(50)),
                    "ase2bzm: warning: 50 line segments left out: a coordinate that is not a finite number\n"},
        // The count wraps at the first plane and is never met; the room's own volume is the first.
        LeftOutCase{"MostNegativePlaneCount",
                    boxRoom() + "*COLLISION_PLANES -2147483648\n*COLLISION_PLANE 0 1.0 0.0 0.0 0.0\n",
                    "ase2bzm: warning: collision volume 2 declares -2147483648 planes and has 1: left out\n"},
        // Before the first object and before the first volume nothing takes them.
        LeftOutCase{"RecordsWithoutAnOwner",
                    insertedBefore(insertedBefore(boxRoom(), "*GEOMOBJECT",
                                                  "*MESH_VERTEX 0 9.0 9.0 9.0\n*MESH_FACE 0: A: 0 B: 0 C: 0 AB: 1 "
                                                  "BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"),
                                   "*COLLISION_VOLUMES", "*COLLISION_PLANE 0 1.0 0.0 0.0 -9.0\n"),
                    "ase2bzm: warning: 1 face left out: read before any object\n"
                    "ase2bzm: warning: 1 vertex left out: read before any object\n"
                    "ase2bzm: warning: 1 collision plane left out: read before any collision volume\n"},
        LeftOutCase{"PlaneCountReadAsMostNegative",
                    boxRoom() + "*COLLISION_PLANES 2147483648\n*COLLISION_PLANE 0 1.0 0.0 0.0 0.0\n",
                    "ase2bzm: warning: collision volume 2 declares -2147483648 planes and has 1: left out\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpellingCase {
    const char* written;
    const char* same;  // a plain spelling of the value it must read as
};

class NumberSpellings : public ::testing::TestWithParam<SpellingCase> {};

// A triangle added to the room with its first x spelled two ways: the runs must be identical in every stream.
TEST_P(NumberSpellings, ReadAsTheirPlainValue) {
    const Outcome got = convert(insertedBefore(boxRoom(), "*SHAPEOBJECT", triangleObject(GetParam().written)));
    const Outcome want = convert(insertedBefore(boxRoom(), "*SHAPEOBJECT", triangleObject(GetParam().same)));
    ASSERT_EQ(want.run.status, 0);
    expectSameRun(got, want);
    EXPECT_EQ(got.run.err, want.run.err);
    EXPECT_EQ(got.run.err, "");
}

INSTANTIATE_TEST_SUITE_P(LeftOutEndToEnd, NumberSpellings,
                         ::testing::Values(SpellingCase{"0e999", "0.0000"}, SpellingCase{"-0e999", "-0.0000"},
                                           SpellingCase{"1.111111111111111111111111111111111111111111111",
                                                        "1.11111111111111111111111111111111111111"}));

// Warnings that leave every output byte as it is: the file read is no scene, the faces read are fewer than
// declared, a value kept as read is not finite.
TEST(LeftOutEndToEnd, DoubtfulInputIsNamedAndConvertedAsEver) {
    struct Case {
        const char* input;
        std::string scene;
        std::string err;
    };
    const std::string room = boxRoom();
    const std::vector<Case> cases = {
        {"notes.md", "# Level notes\n\n* walls: plaster\n* floor: *planks*\n",
         "ARSE!\nase2bzm: warning: 'notes.md' holds no ASE scene: the level is empty\n"},
        // The walls' last two face lines without their labels: face 8 reads face 9's line as them.
        {"walls.ase",
         replaced(
             replaced(room, "\t *MESH_SMOOTHING 3 \t*MESH_MTLID 0\n\t\t\t*MESH_FACE    9:", "\n\t\t\t*MESH_FACE    9:"),
             "CA:    1\t *MESH_SMOOTHING 3 \t*MESH_MTLID 0\n\t\t}", "CA:    1\n\t\t}"),
         "ase2bzm: warning: object 2 'walls' declares 10 faces and has 9: its face lines lack *MESH_SMOOTHING or "
         "*MESH_MTLID, and each took the next face for them\n"},
        {"uv.ase", replaced(room, "*MESH_TVERT 1\t2.0000", "*MESH_TVERT 1\t1e999"),
         "ase2bzm: warning: 1 texture vertex with a value that is not a finite number: kept as read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Workspace ws;
        ws.put(c.input, c.scene);
        const RunResult r = ws.run({c.input, "out.bzm"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(soundBzm(readFile(ws.work() / "out.bzm")));
    }
}

// Quiet silences the progress lines and node dumps, never the report of what was left out.
TEST(LeftOutEndToEnd, QuietKeepsTheWarnings) {
    Workspace ws;
    ws.put("scene.ase", insertedBefore(boxRoom(), kWireEnd, manyInfiniteKnots(3)));
    const RunResult r = ws.run({"--quiet", "scene.ase", "scene.bzm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ase2bzm: warning: 3 line segments left out: a coordinate that is not a finite number\n");
}

TEST(LeftOutEndToEnd, WarningsComeOncePerKindInAFixedOrderAfterTheRun) {
    const Outcome got = convert(R"(*GEOMOBJECT {
	*MESH_VERTEX 0 0.0 0.0 0.0
	*MESH_VERTEX 1 1.0 0.0 0.0
	*MESH_VERTEX 2 0.0 -1e400 0.0
	*MESH_VERTEX 3 3e38 0.0 0.0
	*MESH_VERTEX 4 -3e38 0.0 0.0
	*MESH_VERTEX 5 0.0 3e38 0.0
	*MESH_FACE 0: A: 3 B: 4 C: 5 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 1: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 2: A: 0 B: 1 C: 6 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 3: A: 4 B: 3 C: 5 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 4: A: 7 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
}
*COLLISION_PLANES 1
*COLLISION_PLANES 2
*COLLISION_PLANE 0 1.0 0.0 0.0 0.0
*COLLISION_PLANE 1 0.0 1.0 0.0 0.0
*SHAPEOBJECT {
	*SHAPE_VERTEXCOUNT 2
	*SHAPE_VERTEX_KNOT 0 0.0 0.0 1e999
	*SHAPE_VERTEX_KNOT 1 0.0 0.0 1.0
}
*COLLISION_PLANES 6
*COLLISION_PLANE 2 1.0 0.0 0.0 0.0
*COLLISION_PLANE 3 1.0 0.0 0.0 0.0
*COLLISION_PLANE 4 1.0 0.0 0.0 0.0
*COLLISION_PLANE 5 1.0 0.0 0.0 0.0
*COLLISION_PLANE 6 1.0 0.0 0.0 0.0
)");
    EXPECT_EQ(got.run.status, 0);
    // No face is left to build from, so the tree's complaint comes first, during the build.
    EXPECT_EQ(got.run.err,
              "ARSE!\n"
              "ase2bzm: warning: 2 faces left out: a corner index outside the object's vertices\n"
              "ase2bzm: warning: 1 face left out: a coordinate that is not a finite number\n"
              "ase2bzm: warning: 2 faces left out: a plane too large for single precision\n"
              "ase2bzm: warning: 1 line segment left out: a coordinate that is not a finite number\n"
              "ase2bzm: warning: collision volume 1 declares 1 plane and has 0: left out\n"
              "ase2bzm: warning: collision volume 3 declares 6 planes and has 5: left out\n");
}

}  // namespace
}  // namespace ase2bzm::e2e
