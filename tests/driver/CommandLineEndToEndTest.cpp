// End-to-end failures of the converter: arguments, the three opens and a failing write, with their exit status,
// messages and what they leave behind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "output/RecordIO.h"

namespace ase2bzm::e2e {
namespace {

// Runs the converter on small command lines, each in a workspace of its own, and compares exit
// status, both output streams, the trace log and the output file with exact expectations. One
// table row describes a run, and expectRun prepares the directory, starts the converter and checks
// what it left behind. The triangle scene, its expected dumps and its expected file belong
// together, so a change to one usually means changing the others. A separate test starts with
// longer files already in place.
constexpr const char* kTriangle = R"(*GEOMOBJECT {
	*MESH {
		*MESH_VERTEX    0	0.0000	0.0000	0.0000
		*MESH_VERTEX    1	1.0000	0.0000	0.0000
		*MESH_VERTEX    2	0.0000	1.0000	0.0000
		*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
	}
}
)";

// The whole run for kTriangle: no material, so colour 0xFFFF7FBF and the texture name "0".
const std::string kTriangleStdout =
    "...end PolyList creation \n"
    "@@ type 6\n"
    "PolyList::CreateBZM.  Number of polys:    1\n"
    "[0x  5]: string id:    0, '0', class :   3\n"
    "[0x81F]: col 0xFFFF7FBF,   3 vertices\n"
    "[   0]: vtx:      0, tx,ty: (0.00, 0.00)\n"
    "[   1]: vtx:      1, tx,ty: (0.00, 0.00)\n"
    "[   2]: vtx:      2, tx,ty: (0.00, 0.00)\n"
    "\n";

// Offsets in PRIM count from its root word: the 0x81F record starts at 4 and takes 13 words (52
// bytes), the next starts at 56, and the last at 76, which is what the root word holds.
Words triangleFile() {
    Words w;
    // The size word leaves out this 12-byte header: 60 + 28 + 16 + 100 = 204, so the whole file is
    // 216 bytes.
    w.i(kTagBZM4).i(1).i(204);
    w.i(kTagXYZS).i(0).i(48).vertex(0, 0, 0).vertex(1, 0, 0).vertex(0, 1, 0);
    // The sign of the zero matters, because the files are compared as bytes and -0.0f differs from
    // 0.0f in its top bit.
    w.i(kTagPLAN).i(0).i(16).plane(0, 0, 1, -0.0f);
    // The explicit length keeps the embedded null. The size word says 3, while a fourth byte pads
    // the section to a whole word.
    w.i(kTagSTRN).i(0).i(3).raw(std::string("0\0\x7F ", 4));
    w.i(kTagPRIM).i(0).i(88);
    w.i(76);
    w.i(0x81F).i(0).i(0xFFFF7FBF).i(3).f(0).f(0).f(0).f(0).f(0).f(0).i(0).i(1).i(2);
    w.i(5).i(4).i(5).i(0).i(3);
    w.i(6).i(0).i(56);
    return w;
}

// Tells how far a run got: no log before it is opened, an empty one when reading the input fails,
// the full trace once the conversion has run.
enum class Log { Absent, Empty, FullTrace };

struct Case {
    const char* name;
    const char* args[3];    // up to the first null
    const char* directory;  // made in the working directory before the run, or null
    int status;
    bool fullRunFirst;    // standard output starts with the dumps of the whole conversion
    const char* message;  // the rest of standard output
    const char* err;      // standard error
    Log log;
    const char* output;  // file the run must (status 0) or must not have made, or null
};

constexpr const char* kUsage = "usage: ase2bzm INPUT.ase OUTPUT.bzm\n";

constexpr Case kCases[] = {
    {"NoArguments", {}, nullptr, 1, false, "", kUsage, Log::Absent, nullptr},
    {"OnlyTheInput", {"scene.ase"}, nullptr, 1, false, "", kUsage, Log::Absent, nullptr},
    // A third path would otherwise be dropped while the second, perhaps a scene, is written over.
    {"ThreePaths",
     {"scene.ase", "other.ase", "out.bzm"},
     nullptr,
     1,
     false,
     "",
     "ase2bzm: 3 paths given; a run takes an input and an output, and -o DIR takes many inputs (see ase2bzm --help)\n",
     Log::Absent,
     "out.bzm"},
    {"LogCannotBeOpened",
     {"scene.ase", "out.bzm"},
     "zorvexout.txt",
     255,
     false,
     "could not open output file 'zorvexout.txt'\n",
     "ase2bzm: cannot create 'zorvexout.txt': Is a directory\n",
     Log::Absent,
     "out.bzm"},
    {"MissingInput",
     {"missing.ase", "out.bzm"},
     nullptr,
     254,
     false,
     "Error opening file: 'missing.ase'\n",
     "ase2bzm: cannot read 'missing.ase': No such file or directory\n",
     Log::Empty,
     "out.bzm"},
    {"DirectoryAsInput",
     {"scenes", "out.bzm"},
     "scenes",
     254,
     false,
     "Error opening file: 'scenes'\n",
     "ase2bzm: cannot read 'scenes': Is a directory\n",
     Log::Empty,
     "out.bzm"},
    {"OutputCannotBeOpened",
     {"scene.ase", "no-such-dir/out.bzm"},
     nullptr,
     253,
     true,
     "Error when opening 'no-such-dir/out.bzm' for output.",
     "ase2bzm: cannot create 'no-such-dir/out.bzm': No such file or directory\n",
     Log::FullTrace,
     nullptr},
    {"OutputCannotBeWritten",
     {"scene.ase", "/dev/full"},
     nullptr,
     253,
     true,
     "Error when writing '/dev/full'.\n",
     "ase2bzm: cannot write '/dev/full': No space left on device\n",
     Log::FullTrace,
     nullptr},
};

void expectRun(const Case& c) {
    Workspace ws;
    ws.put("scene.ase", kTriangle);
    if (c.directory) fs::create_directory(ws.work() / c.directory);
    std::vector<std::string> args;
    for (const char* a : c.args)
        if (a) args.push_back(a);
    RunResult r = ws.run(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, (c.fullRunFirst ? kTriangleStdout : std::string()) + c.message);
    EXPECT_EQ(r.err, c.err);
    switch (c.log) {
        case Log::Absent: EXPECT_FALSE(fs::is_regular_file(ws.log())); break;
        case Log::Empty:
            ASSERT_TRUE(fs::is_regular_file(ws.log()));
            EXPECT_EQ(fs::file_size(ws.log()), 0u);
            break;
        case Log::FullTrace: EXPECT_EQ(readFile(ws.log()), kUnitTriangleLog); break;
    }
    if (c.output == nullptr) return;
    if (c.status == 0)
        EXPECT_TRUE(sameBytes(readFile(ws.work() / c.output), triangleFile()));
    else
        EXPECT_FALSE(fs::exists(ws.work() / c.output));
}

TEST(CommandLine, ExitStatusMessagesAndLeftovers) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        expectRun(c);
    }
}

TEST(CommandLineRerun, ARunTruncatesTheLogAndTheOutputOfTheRunBefore) {
    Workspace ws;
    ws.put("scene.ase", kTriangle);
    // The old contents are longer than the new 216-byte output, so a run that overwrote without
    // truncating would leave a tail.
    writeFile(ws.log(), std::string(5000, 'x'));
    writeFile(ws.work() / "out.bzm", std::string(5000, 'y'));
    RunResult r = ws.run({"scene.ase", "out.bzm"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(readFile(ws.log()), kUnitTriangleLog);
    EXPECT_TRUE(sameBytes(readFile(ws.work() / "out.bzm"), triangleFile()));
}

}  // namespace
}  // namespace ase2bzm::e2e
