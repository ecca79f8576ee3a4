// The converter's options, run through the executable: each is set against the default run of the same scene,
// whose bytes the other end-to-end tests pin down.
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

struct Reference {
    RunResult run;
    std::string bzm;
    std::string trace;
};

// The default run on the example room.
const Reference& defaultRun() {
    static const Reference reference = [] {
        Workspace ws;
        Reference r{ws.run({kRoomScene, "out.bzm"}), "", ""};
        r.bzm = readFile(ws.work() / "out.bzm");
        r.trace = readFile(ws.log());
        return r;
    }();
    return reference;
}

TEST(OptionsDefault, ReferenceRunSucceeds) {
    const Reference& d = defaultRun();
    ASSERT_EQ(d.run.status, 0);
    EXPECT_FALSE(d.run.out.empty());
    EXPECT_EQ(d.run.err, "");
    EXPECT_TRUE(soundBzm(d.bzm));
    EXPECT_FALSE(d.trace.empty());
}

TEST(OptionsHelp, HelpAndVersionPrintOnStandardOutputAndOpenNothing) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        Workspace ws;
        // Paths beside the flag are not opened either.
        const RunResult r = ws.run({kRoomScene, "out.bzm", flag});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.starts_with("usage: ase2bzm [OPTIONS] INPUT.ase OUTPUT.bzm\n")) << r.out;
        for (const char* option : {"-h, --help", "--version", "--trace FILE", "--no-trace", "-q, --quiet",
                                   "-j, --threads N", "--summary", "--strict", "  --  "})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(namesIn(ws.work()).empty());
    }
    Workspace ws;
    const RunResult r = ws.run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("ase2bzm ") + ASE2BZM_VERSION_TEXT + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(namesIn(ws.work()).empty());
}

TEST(OptionsErrors, OneLineOnStandardErrorStatusOneAndNothingOpened) {
    struct Case {
        std::vector<std::string> args;
        std::string err;  // the whole of standard error, or a prefix when it ends in "..."
    };
    const std::vector<Case> cases = {
        {{"--frobnicate", "scene.ase", "out.bzm"}, "ase2bzm: unknown option '--frobnicate' (see ase2bzm --help)\n"},
        {{"scene.ase", "out.bzm", "-x"}, "ase2bzm: unknown option '-x' (see ase2bzm --help)\n"},
        {{"scene.ase", "-qz", "out.bzm"}, "ase2bzm: unknown option '-z' (see ase2bzm --help)\n"},
        {{"scene.ase", "out.bzm", "--threads", "0"}, "ase2bzm: --threads: ..."},
        {{"scene.ase", "out.bzm", "--threads", "99999999999"}, "ase2bzm: --threads: ..."},
        {{"-j", "many", "scene.ase", "out.bzm"}, "ase2bzm: --threads: 'many' is not a number (see ase2bzm --help)\n"},
        {{"-j1.5", "scene.ase", "out.bzm"}, "ase2bzm: --threads: '1.5' is not a number (see ase2bzm --help)\n"},
        // The paths are counted before anything else is looked at, also when they name one file.
        {{"scene.ase", "scene.ase", "out.bzm"},
         "ase2bzm: 3 paths given; a run takes an input and an output, and -o DIR takes many inputs (see ase2bzm "
         "--help)\n"},
        {{"-q", "scene.ase", "a.ase", "b.ase", "out.bzm"},
         "ase2bzm: 4 paths given; a run takes an input and an output, and -o DIR takes many inputs (see ase2bzm "
         "--help)\n"},
        {{"scene.ase", "out.bzm", "--trace"}, "ase2bzm: --trace: ..."},
        {{"--trace", "t.txt", "--no-trace", "scene.ase", "out.bzm"}, "ase2bzm: --trace excludes --no-trace..."},
        {{"-q", "scene.ase"}, "usage: ase2bzm INPUT.ase OUTPUT.bzm\n"},
        {{"scene.ase", "--", "--quiet"}, ""},  // "--quiet" is the output path here: a normal run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        Workspace ws;
        ws.put("scene.ase", readFile(kRoomScene));
        const RunResult r = ws.run(c.args);
        if (c.err.empty()) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(readFile(ws.work() / "--quiet"), defaultRun().bzm);
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        if (c.err.ends_with("...")) {
            EXPECT_TRUE(r.err.starts_with(c.err.substr(0, c.err.size() - 3))) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(r.err.ends_with("\n"));
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_EQ(namesIn(ws.work()), std::set<std::string>{"scene.ase"});
    }
}

TEST(OptionsPlacement, OptionsStandAnywhereAndDoubleDashEndsThem) {
    const std::vector<std::vector<std::string>> forms = {
        {"--summary", "scene.ase", "out.bzm"},
        {"scene.ase", "--summary", "out.bzm"},
        {"scene.ase", "out.bzm", "--summary"},
        {"--summary", "--", "scene.ase", "out.bzm"},
    };
    for (const auto& args : forms) {
        Workspace ws;
        ws.put("scene.ase", readFile(kRoomScene));
        const RunResult r = ws.run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, defaultRun().run.out);
        EXPECT_TRUE(r.err.starts_with("out.bzm: ")) << r.err;
        EXPECT_EQ(readFile(ws.work() / "out.bzm"), defaultRun().bzm);
    }
    // After "--", names that look like options are paths.
    Workspace ws;
    ws.put("-scene.ase", readFile(kRoomScene));
    const RunResult r = ws.run({"--", "-scene.ase", "-out.bzm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(ws.work() / "-out.bzm"), defaultRun().bzm);
}

TEST(OptionsTrace, TraceGoesToTheNamedFileInAnotherFolder) {
    Workspace ws;
    fs::create_directory(ws.work() / "logs");
    const RunResult r = ws.run({"--trace", "logs/room.txt", kRoomScene, "out.bzm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, defaultRun().run.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(ws.work() / "logs/room.txt"), defaultRun().trace);
    EXPECT_EQ(readFile(ws.work() / "out.bzm"), defaultRun().bzm);
    EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"logs", "out.bzm"}));

    // A trace that cannot be created fails as zorvexout.txt does, under its own name.
    Workspace missing;
    const RunResult m = missing.run({kRoomScene, "out.bzm", "--trace", "nowhere/t.txt"});
    EXPECT_EQ(m.status, 255);
    EXPECT_EQ(m.out, "could not open output file 'nowhere/t.txt'\n");
    EXPECT_EQ(m.err, "ase2bzm: cannot create 'nowhere/t.txt': No such file or directory\n");
    EXPECT_TRUE(namesIn(missing.work()).empty());
}

TEST(OptionsNoTrace, NoFileAndTheSameOutputAndStreams) {
    Workspace ws;
    const RunResult r = ws.run({kRoomScene, "out.bzm", "--no-trace"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, defaultRun().run.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(ws.work() / "out.bzm"), defaultRun().bzm);
    EXPECT_EQ(namesIn(ws.work()), std::set<std::string>{"out.bzm"});
}

TEST(OptionsQuiet, EmptyStandardOutputButFailuresStillSpeak) {
    for (const char* flag : {"-q", "--quiet"}) {
        SCOPED_TRACE(flag);
        Workspace ws;
        const RunResult r = ws.run({flag, kRoomScene, "out.bzm"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readFile(ws.work() / "out.bzm"), defaultRun().bzm);
        EXPECT_EQ(readFile(ws.log()), defaultRun().trace);
    }
    Workspace ws;
    const RunResult r = ws.run({"-q", "missing.ase", "out.bzm"});
    EXPECT_EQ(r.status, 254);
    EXPECT_EQ(r.out, "Error opening file: 'missing.ase'\n");
}

TEST(OptionsThreads, AnyThreadCountGivesTheSameBytes) {
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"-j", "1"}, {"-j3"}, {"--threads=2"}, {"--threads", "16"}}) {
        SCOPED_TRACE(form.front());
        Workspace ws;
        std::vector<std::string> args = form;
        args.insert(args.end(), {kRoomScene, "out.bzm"});
        const RunResult r = ws.run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, defaultRun().run.out);
        EXPECT_EQ(readFile(ws.work() / "out.bzm"), defaultRun().bzm);
        EXPECT_EQ(readFile(ws.log()), defaultRun().trace);
    }
}

// Two triangles, each crossing the other's plane: A lies in z = 0 and spans x = -2..2, B lies in x = 0 and spans
// z = -2..2. Whichever is the root's splitter cuts the other in two (a triangle and a quad, both kept), and each
// piece is alone in its child: 3 BSP nodes, depth 2, 3 polygons from 2 faces, 1 split, no stall. The pools: A's 3
// corners, B's 3 and the 2 points where B's (or A's) plane crosses the other, 8 vertices; all pieces keep their
// triangle's plane, 2 planes; no material, so the one texture name "0".
constexpr const char* kCrossingPair = R"(*GEOMOBJECT {
	*MESH {
		*MESH_VERTEX    0	-2.0000	-1.0000	0.0000
		*MESH_VERTEX    1	2.0000	-1.0000	0.0000
		*MESH_VERTEX    2	1.0000	3.0000	0.0000
		*MESH_VERTEX    3	0.0000	0.0000	-2.0000
		*MESH_VERTEX    4	0.0000	2.0000	-2.0000
		*MESH_VERTEX    5	0.0000	1.0000	2.0000
		*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
		*MESH_FACE    1:    A:    3 B:    4 C:    5 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
	}
}
)";

TEST(OptionsSummary, CountsOfAHandWorkedSceneAndTheSizesOfWhatWasWritten) {
    Workspace ws;
    ws.put("pair.ase", kCrossingPair);
    const RunResult r = ws.run({"pair.ase", "pair.bzm", "--summary"});
    ASSERT_EQ(r.status, 0);
    const auto bzmBytes = fs::file_size(ws.work() / "pair.bzm");
    const auto traceBytes = fs::file_size(ws.log());
    ASSERT_GE(traceBytes, 1000u);
    ASSERT_LT(traceBytes, 1000000u);
    const std::regex line(
        "pair\\.bzm: 2 faces -> 3 polygons \\(1 split\\), 3 BSP nodes \\(0 stalls\\), depth 2; "
        "8 vertices, 2 planes, 1 texture; " +
        std::to_string(bzmBytes) + " bytes in [0-9]+\\.[0-9]{2} s; trace zorvexout\\.txt " +
        std::to_string((traceBytes + 500) / 1000) + " KB\n");
    EXPECT_TRUE(std::regex_match(r.err, line)) << r.err;

    // Without a trace the line says so; with --quiet the summary asked for still comes.
    Workspace quiet;
    quiet.put("pair.ase", kCrossingPair);
    const RunResult q = quiet.run({"-q", "--no-trace", "--summary", "pair.ase", "pair.bzm"});
    ASSERT_EQ(q.status, 0);
    EXPECT_EQ(q.out, "");
    EXPECT_TRUE(q.err.starts_with("pair.bzm: 2 faces -> 3 polygons (1 split), 3 BSP nodes (0 stalls)")) << q.err;
    EXPECT_TRUE(q.err.ends_with(" s; no trace\n")) << q.err;
}

// D is collinear at z = 5, so its plane is z = 0 with D in front of it; A lies at z = 10, B at z = -10. The root
// takes D and sends D and A to the front, B to the back, where B is alone. The front child takes D again and
// sends both on to the front, and that child repeats its parent's counts: a stall, whose two polygons stay
// gathered under the plane node above without one of their own. 4 BSP nodes, 1 of them a stall, depth 3; the
// file holds 3 plane nodes (root, front child, back child), one "@@ type" line each.
constexpr const char* kStallingScene = R"(*GEOMOBJECT {
	*MESH_VERTEX    0	0.0000	0.0000	5.0000
	*MESH_VERTEX    1	1.0000	0.0000	5.0000
	*MESH_VERTEX    2	2.0000	0.0000	5.0000
	*MESH_VERTEX    3	0.0000	0.0000	10.0000
	*MESH_VERTEX    4	1.0000	0.0000	10.0000
	*MESH_VERTEX    5	0.0000	1.0000	10.0000
	*MESH_VERTEX    6	0.0000	0.0000	-10.0000
	*MESH_VERTEX    7	1.0000	0.0000	-10.0000
	*MESH_VERTEX    8	0.0000	1.0000	-10.0000
	*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
	*MESH_FACE    1:    A:    3 B:    4 C:    5 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
	*MESH_FACE    2:    A:    6 B:    7 C:    8 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
}
)";

TEST(OptionsSummary, StallsAreCountedAmongTheBspNodesAndWriteNoPlaneNode) {
    Workspace ws;
    ws.put("stall.ase", kStallingScene);
    const RunResult r = ws.run({"--no-trace", "--summary", "stall.ase", "stall.bzm"});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.starts_with("stall.bzm: 3 faces -> 3 polygons (0 splits), 4 BSP nodes (1 stall), depth 3; "))
        << r.err;
    const std::regex planeNode("\n@@ type [689B]");
    EXPECT_EQ(std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), planeNode), std::sregex_iterator()), 3)
        << r.out;
}

}  // namespace
}  // namespace ase2bzm::e2e
