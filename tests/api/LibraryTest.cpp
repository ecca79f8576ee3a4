// The library: conversions give the tool's bytes and their figures as data, side by side as alone, and a loaded
// level shows the pools, polygons and volumes of its file.
#include <array>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ase2bzm/ase2bzm.h"
#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

using lib::Level;
using lib::Source;
using lib::Status;

// Turns the library's bytes into a string, so they can be compared directly with what readFile
// gives.
std::string asText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The example triangle with two collision volumes over two distinct planes: the first volume holds the
// triangle's plane (0, 0, 1, 0) and x = 5, the second x = 5 again, so the pool has those two planes.
std::string triangleWithVolumes() {
    // The blocks are appended after the example's own text. Both declared plane counts match the
    // lines that follow, so neither volume is left out, and the last value of a plane is d in ax +
    // by + cz + d = 0: 1, 0, 0, -5 is x = 5.
    return readFile(std::string(ASE2BZM_EXAMPLES) + "/brick_triangle.ase") + R"(*COLLISION_VOLUMES 2 {
	*COLLISION_PLANES 2 {
		*COLLISION_PLANE 7	0.0000	0.0000	1.0000	0.0000
		*COLLISION_PLANE 8	1.0000	0.0000	0.0000	-5.0000
	}
	*COLLISION_PLANES 1 {
		*COLLISION_PLANE 9	1.0000	0.0000	0.0000	-5.0000
	}
}
)";
}

TEST(Library, ConvertsFilesAndTextToTheToolsBytesWithTheSummaryFigures) {
    // The program runs first and its file is the reference; the library then has to give the same
    // bytes twice, from a file into memory and from memory into a file.
    Workspace ws;
    const std::string scene = ws.put("tri.ase", triangleWithVolumes());
    const RunResult tool = ws.run({"--no-trace", scene, "tool.bzm"});
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::string expected = readFile(ws.work() / "tool.bzm");
    // Pins the size of the reference itself, which the byte figures further down repeat.
    ASSERT_EQ(expected.size(), 384u);

    const lib::Result memory = lib::convertToMemory(Source::file((ws.work() / scene).string()));
    ASSERT_TRUE(memory.ok()) << memory.error;
    EXPECT_TRUE(asText(memory.bzm) == expected);
    // One triangle: the root alone, nothing split; three vertices, the two planes, one texture.
    const lib::Counts& n = memory.counts;
    // Both sides list the ten figures in the same order, so one failure prints them together.
    // Planes is 2 although the scene has three plane lines, because x = 5 occurs in both volumes
    // and is pooled once.
    EXPECT_EQ((std::array<int64_t, 10>{n.faces, n.polygons, n.splits, n.nodes, n.depth, n.stalls, n.vertices, n.planes,
                                       n.textures, n.bytes}),
              (std::array<int64_t, 10>{1, 1, 0, 1, 1, 0, 3, 2, 1, 384}));
    EXPECT_TRUE(memory.warnings.empty());

    const std::string text = triangleWithVolumes();
    // With a file as destination the result carries no bytes, yet its counts still give the size
    // written.
    const lib::Result fromText = lib::convertToFile(Source::memory(text), (ws.work() / "lib.bzm").string());
    ASSERT_TRUE(fromText.ok()) << fromText.error;
    EXPECT_TRUE(fromText.bzm.empty());
    EXPECT_TRUE(readFile(ws.work() / "lib.bzm") == expected);
    EXPECT_EQ(fromText.counts.bytes, 384);
}

TEST(Library, TracesAndWarningsAreTheTools) {
    Workspace ws;
    // A face whose corner index is outside the object's three vertices is left out with a warning.
    std::string scene = triangleWithVolumes();
    // Finds the closing brace of the face list by the line that follows it. The insertion at this
    // point makes the new face the last of the list; without a match, insert would throw, hence
    // the assertion.
    const size_t at = scene.find("\t\t}\n\t\t*MESH_NUMTVERTEX");
    ASSERT_NE(at, std::string::npos);
    scene.insert(at, "\t\t\t*MESH_FACE    1:    A:    0 B:    1 C:    7 AB:    1 BC:    1 CA:    1\n");
    // The 16 is the length of "*MESH_NUMFACES 1". Raising the declared count to 2 keeps it equal
    // to the faces read, so the bad corner index stays the one thing to warn about.
    scene.replace(scene.find("*MESH_NUMFACES 1"), 16, "*MESH_NUMFACES 2");
    ws.put("bad.ase", scene);
    // Runs without --no-trace, so that the program's trace is there to compare with the library's.
    const RunResult tool = ws.run({"bad.ase", "tool.bzm"});
    ASSERT_EQ(tool.status, 0) << tool.err;
    // The program puts "ase2bzm: warning: " before the text and a line end after it; the library
    // returns the text alone, as checked below.
    EXPECT_EQ(tool.err, "ase2bzm: warning: 1 face left out: a corner index outside the object's vertices\n");

    lib::ConvertOptions options;
    options.tracePath = (ws.work() / "lib.txt").string();
    const lib::Result r = lib::convertToMemory(Source::file((ws.work() / "bad.ase").string()), options);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.warnings, std::vector<std::string>{"1 face left out: a corner index outside the object's vertices"});
    EXPECT_TRUE(asText(r.bzm) == readFile(ws.work() / "tool.bzm"));
    const std::string trace = readFile(ws.work() / "lib.txt");
    EXPECT_TRUE(trace == readFile(ws.log())) << "the trace differs";
    EXPECT_EQ(r.counts.traceBytes, static_cast<int64_t>(trace.size()));
}

TEST(Library, ReadsOtherFormatsWithTheToolsImportSettings) {
    Workspace ws;
    // No extension the tool knows: the format is named, as with --from.
    ws.put("level.data", readFile(std::string(ASE2BZM_FIXTURES) + "/blender/level.glb"));
    const std::string input = (ws.work() / "level.data").string();
    struct Case {
        std::vector<std::string> args;
        lib::ConvertOptions options;
    };
    // An up of 0 and a scale of 1 stand for settings not given: the first case pairs them with a
    // command line that has neither --up nor --scale.
    const auto with = [](std::string from, char up, double scale) {
        lib::ConvertOptions o;
        o.from = std::move(from);
        o.up = up;
        o.scale = scale;
        return o;
    };
    const std::vector<Case> cases = {
        {{"--from", "gltf"}, with("gltf", 0, 1)},
        {{"--from", "glb", "--up", "z", "--scale", "2.5"}, with("glb", 'z', 2.5)},
    };
    // Each case goes through the program with flags and through the library with options, and the
    // two levels must match byte for byte. The last argument, "gltf" or "2.5", names the case in a
    // failure.
    for (const Case& c : cases) {
        std::vector<std::string> args{"--no-trace"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {input, "tool.bzm"});
        const RunResult tool = ws.run(args);
        ASSERT_EQ(tool.status, 0) << tool.err;
        const lib::Result r = lib::convertToMemory(Source::file(input), c.options);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(asText(r.bzm) == readFile(ws.work() / "tool.bzm")) << c.args.back();
    }
    // The same file read as ASE holds no scene: an empty level, with the warning that says so.
    const lib::Result asAse = lib::convertToMemory(Source::file(input), with("ase", 0, 1));
    // An input without a scene is still a success here, since strict is off; the strict conversion
    // in the next test shows the same kind of input refused.
    ASSERT_TRUE(asAse.ok()) << asAse.error;
    EXPECT_EQ(asAse.counts.faces, 0);

    // Each entry breaks one setting and leaves the others valid: an unknown format, an up axis of
    // 'x', a scale of 0. The file itself converts in the cases above, so the refusal comes from
    // the settings.
    for (const lib::ConvertOptions& bad : {with("png", 0, 1), with("gltf", 'x', 1), with("gltf", 0, 0)}) {
        const lib::Result r = lib::convertToMemory(Source::file(input), bad);
        EXPECT_EQ(r.status, Status::Input) << bad.from << " " << bad.up << " " << bad.scale;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(Library, FailuresComeBackAsStatusAndReason) {
    Workspace ws;
    // Each failure is reported through the result's status and error text, so a caller has to look
    // at these before using the bytes.
    const lib::Result missing = lib::convertToMemory(Source::file((ws.work() / "none.ase").string()));
    EXPECT_EQ(missing.status, Status::Input);
    EXPECT_EQ(missing.error, "cannot read '" + (ws.work() / "none.ase").string() + "': No such file or directory");
    EXPECT_TRUE(missing.bzm.empty());

    const std::string text = triangleWithVolumes();
    const std::string output = (ws.work() / "no/such/folder/out.bzm").string();
    const lib::Result unwritable = lib::convertToFile(Source::memory(text), output);
    EXPECT_EQ(unwritable.status, Status::Output);
    // A search with rfind from position 0 can match just at the start, so this checks the
    // beginning of the message and leaves the system's reason open.
    EXPECT_EQ(unwritable.error.rfind("cannot create '" + output + "': ", 0), 0u) << unwritable.error;

    lib::ConvertOptions traced;
    // The output path is usable and the trace's folder does not exist, so the status has to be
    // Trace. The level must not stay behind either, which the check of the folder at the end
    // covers.
    traced.tracePath = (ws.work() / "no/trace.txt").string();
    const lib::Result noTrace = lib::convertToFile(Source::memory(text), (ws.work() / "out.bzm").string(), traced);
    EXPECT_EQ(noTrace.status, Status::Trace);
    ws.put("in.ase", text);
    const std::string input = (ws.work() / "in.ase").string();
    // Refused by name before the scene could be overwritten with its own level.
    EXPECT_EQ(lib::convertToFile(Source::file(input), input).error, "'" + input + "' is both the input and the output");
    lib::ConvertOptions sameTrace;
    sameTrace.tracePath = (ws.work() / "out.bzm").string();
    // Output and trace share one path here. The status is Input, although the clash does not
    // involve the input file.
    const lib::Result clash = lib::convertToFile(Source::file(input), sameTrace.tracePath, sameTrace);
    EXPECT_EQ(clash.status, Status::Input);
    EXPECT_EQ(clash.error, "'" + sameTrace.tracePath + "' is both the output and the trace");
    lib::ConvertOptions strict;
    strict.strict = true;
    // Empty text holds no scene, which is a single warning; strict turns that into a refusal, and
    // the warning still comes back with the result.
    const lib::Result refused = lib::convertToFile(Source::memory(""), (ws.work() / "out.bzm").string(), strict);
    EXPECT_EQ(refused.status, Status::Strict);
    EXPECT_EQ(refused.warnings.size(), 1u);
    // The scene was put there by the test itself, so it goes first; whatever is then left in the
    // folder would come from a failed run.
    fs::remove(ws.work() / "in.ase");
    // A failed run leaves nothing behind.
    EXPECT_EQ(namesIn(ws.work()), std::set<std::string>{});
}

// Run-wide state would show here: shared counters add up both levels' figures, a trace written through a
// context of the process misses the lines of the other level's tasks or gets them.
TEST(Library, ConversionsSideBySideGiveWhatEachGivesAlone) {
    Workspace ws;
    // Two different sizes, so that figures or trace lines that end up with the wrong level make a
    // visible difference.
    const std::array<std::string, 2> scenes{crossingSoup(450), crossingSoup(260)};
    struct Outcome {
        lib::Result result;
        std::string trace;
    };
    // The tag and the level make the trace name, such as "alone0.txt" or "together1.txt", so no
    // two conversions that overlap write the same file. The trace is read after the conversion has
    // returned.
    const auto convert = [&](size_t level, const std::string& tag) {
        lib::ConvertOptions options;
        options.tracePath = (ws.work() / (tag + std::to_string(level) + ".txt")).string();
        Outcome o{lib::convertToMemory(Source::memory(scenes[level]), options), ""};
        o.trace = readFile(options.tracePath);
        return o;
    };
    const std::array<Outcome, 2> alone{convert(0, "alone"), convert(1, "alone")};
    ASSERT_TRUE(alone[0].result.ok() && alone[1].result.ok());
    // These two checks guard the test itself: without splits there would be little work to
    // overlap, and with equal node counts a mix-up of the levels could pass unseen.
    ASSERT_GT(alone[0].result.counts.splits, 0);
    ASSERT_NE(alone[0].result.counts.nodes, alone[1].result.counts.nodes);
    // How the threads interleave differs from run to run, so the pair is tried three times.
    for (int round = 0; round < 3; ++round) {
        std::array<Outcome, 2> together;
        // The second level is converted on its own thread and the first on this one. They write
        // separate elements of the array, so no lock is needed, and the join has to come before
        // either is read.
        std::thread other([&] { together[1] = convert(1, "together"); });
        together[0] = convert(0, "together");
        other.join();
        for (size_t level = 0; level < 2; ++level) {
            const lib::Counts& a = alone[level].result.counts;
            const lib::Counts& b = together[level].result.counts;
            EXPECT_EQ((std::array<int64_t, 6>{b.faces, b.polygons, b.splits, b.nodes, b.depth, b.stalls}),
                      (std::array<int64_t, 6>{a.faces, a.polygons, a.splits, a.nodes, a.depth, a.stalls}))
                << "level " << level;
            EXPECT_TRUE(together[level].result.bzm == alone[level].result.bzm) << "level " << level;
            EXPECT_TRUE(together[level].trace == alone[level].trace) << "trace of level " << level;
        }
    }
}

TEST(Level, ShowsThePoolsThePolygonWithItsTextureAndTheVolumes) {
    Workspace ws;
    ws.put("tri.ase", triangleWithVolumes());
    // The level comes from the program, so this also checks that the library can read what the
    // program writes.
    ASSERT_EQ(ws.run({"--no-trace", "tri.ase", "tri.bzm"}).status, 0);
    std::string error;
    const std::unique_ptr<Level> level = Level::load((ws.work() / "tri.bzm").string(), &error);
    ASSERT_NE(level, nullptr) << error;

    ASSERT_EQ(level->vertexCount(), 3u);
    EXPECT_EQ(level->vertex(0), (Level::Vec3{0, 0, 0}));
    EXPECT_EQ(level->vertex(1), (Level::Vec3{1, 0, 0}));
    EXPECT_EQ(level->vertex(2), (Level::Vec3{0, 1, 0}));
    // The pool keeps the order of first use: the triangle's plane is 0 and x = 5 is 1, the indices
    // the volumes refer to below.
    ASSERT_EQ(level->planeCount(), 2u);
    const Level::Plane floor = level->plane(0), wall = level->plane(1);
    EXPECT_EQ((std::array<double, 4>{floor.a, floor.b, floor.c, floor.d}), (std::array<double, 4>{0, 0, 1, 0}));
    EXPECT_EQ((std::array<double, 4>{wall.a, wall.b, wall.c, wall.d}), (std::array<double, 4>{1, 0, 0, -5}));

    ASSERT_EQ(level->polygonCount(), 1u);
    // In the colour word checked below, red is the lowest byte and the top byte is FF: 1 gives FF,
    // 0.5 gives 7F (127 of 255) and 0 gives 00.
    const Level::Polygon p = level->polygon(0);
    EXPECT_EQ(p.texture, "brick");
    // Diffuse (1, 0.5, 0) as the colour word 0xFF007FFF.
    EXPECT_EQ(static_cast<uint32_t>(p.colour), 0xFF007FFFu);
    ASSERT_EQ(p.corners.size(), 3u);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(p.corners[k].vertex, k);
    EXPECT_EQ(level->textures(), std::vector<std::string_view>{"brick"});

    ASSERT_EQ(level->volumeCount(), 2u);
    // Volumes hold indices into the plane pool, so both name plane 1 for x = 5. The spans are
    // copied into vectors because std::span has no equality operator.
    const std::span<const int32_t> first = level->volumePlanes(0), second = level->volumePlanes(1);
    EXPECT_EQ(std::vector<int32_t>(first.begin(), first.end()), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(std::vector<int32_t>(second.begin(), second.end()), std::vector<int32_t>{1});
}

TEST(Level, RefusesWhatCannotBeRead) {
    Workspace ws;
    std::string error;
    EXPECT_EQ(Level::load((ws.work() / "none.bzm").string(), &error), nullptr);
    EXPECT_EQ(error, "cannot read '" + (ws.work() / "none.bzm").string() + "': No such file or directory");
    // Emptied so that the text checked next can come from fromBytes alone.
    error.clear();
    // Three bytes are too few for a level. No file is involved: the name passed along just starts
    // the error message.
    EXPECT_EQ(Level::fromBytes({'B', 'Z', 'M'}, "short.bzm", &error), nullptr);
    EXPECT_EQ(error.rfind("short.bzm: ", 0), 0u) << error;
}

}  // namespace
}  // namespace ase2bzm::e2e
