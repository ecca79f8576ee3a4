// The batch form: every level as a single run writes it, side by side whatever -j is; a failed level fails only
// itself; inputs that would write one file are refused before anything is converted.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"

namespace ase2bzm::e2e {
namespace {

// The BZM and the trace a single run of the scene writes, the trace left out with --no-trace. The scene keeps its
// name, which decides how it is read.
struct Single {
    std::string bzm, trace;
};

// Runs in a workspace of its own, so the single run's output and trace do not land in ws, whose
// file names a caller may check afterwards.
Single singleRun(const Workspace& ws, const std::string& scene, bool traced) {
    Workspace alone;
    alone.put(scene, readFile(ws.work() / scene));
    std::vector<std::string> args{scene, "scene.bzm"};
    // The option goes in front of the two positional arguments, the scene and the output.
    if (!traced) args.insert(args.begin(), "--no-trace");
    const RunResult r = alone.run(args);
    // An EXPECT is used because gtest's ASSERT macros return without a value, which a function
    // returning Single cannot do. After a failed run the caller still gets a Single to compare.
    EXPECT_EQ(r.status, 0) << r.err;
    // An untraced run leaves the trace empty and does not look for a log.
    return {readFile(alone.work() / "scene.bzm"), traced ? readFile(alone.log()) : ""};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    // Each line is taken without its newline. A final newline adds no empty line, so "a\nb\n" and
    // "a\nb" both give two lines, but an empty line in the middle is kept. Empty text gives no
    // lines.
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

size_t linesStartingWith(const std::string& text, const std::string& start) {
    // Matching at line starts tells a level's own line apart from its name appearing later in
    // another message.
    const std::vector<std::string> lines = linesOf(text);
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); }));
}

TEST(BatchForm, EachLevelAndItsTraceAreWhatASingleRunWritesWhateverTheThreads) {
    Workspace ws;
    ws.put("soup.ase", crossingSoup(450));
    ws.put("small.ase", crossingSoup(120));
    ws.put("room.ase", readFile(kRoomScene));
    ws.put("tri.ase", readFile(std::string(ASE2BZM_EXAMPLES) + "/brick_triangle.ase"));
    // An imported scene among them: the batch form reads what a single run reads.
    ws.put("level.glb", readFile(std::string(ASE2BZM_FIXTURES) + "/blender/level.glb"));
    // The stems name the outputs, so level.glb becomes level.bzm, and no two scenes here may share
    // a stem.
    const std::vector<std::string> scenes{"soup.ase", "small.ase", "room.ase", "tri.ase", "level.glb"};
    std::vector<std::string> stems;
    std::vector<Single> singles;
    for (const std::string& scene : scenes) {
        stems.push_back(fs::path(scene).stem().string());
        // The single runs happen once, before the batches, and serve as the reference for both
        // thread counts.
        singles.push_back(singleRun(ws, scene, true));
    }

    for (const std::string threads : {"1", "4"}) {
        SCOPED_TRACE("-j " + threads);
        // Each thread count gets its own output and trace folders, so the second batch cannot pass
        // on files left by the first.
        std::vector<std::string> args{"-j", threads, "-o", "out" + threads, "--trace-dir", "traces" + threads};
        args.insert(args.end(), scenes.begin(), scenes.end());
        const RunResult r = ws.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Quiet: no progress lines or node dumps.
        EXPECT_EQ(r.out, "");
        int64_t bytes = 0;
        for (size_t k = 0; k < stems.size(); ++k) {
            const fs::path bzm = ws.work() / ("out" + threads) / (stems[k] + ".bzm");
            // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message,
            // which shows just the path.
            EXPECT_TRUE(readFile(bzm) == singles[k].bzm) << bzm;
            EXPECT_TRUE(readFile(ws.work() / ("traces" + threads) / (stems[k] + ".txt")) == singles[k].trace)
                << "trace of " << stems[k];
            // Summed from the reference files, so the total line is checked against sizes that the
            // batch did not report itself.
            bytes += static_cast<int64_t>(singles[k].bzm.size());
            // One summary line per level, naming its output and trace.
            const std::string output = "out" + threads + "/" + stems[k] + ".bzm";
            EXPECT_EQ(linesStartingWith(r.err, output + ": "), 1u) << r.err;
            EXPECT_NE(r.err.find("; trace traces" + threads + "/" + stems[k] + ".txt "), std::string::npos) << r.err;
        }
        const std::vector<std::string> lines = linesOf(r.err);
        // Five summary lines and the total make six, so a stray warning fails here too. Stopping
        // on a mismatch also keeps back() below from being called on an empty list.
        ASSERT_EQ(lines.size(), stems.size() + 1) << r.err;
        // The counts are written out, so adding a scene to the list means changing this text as
        // well.
        EXPECT_TRUE(lines.back().starts_with("total: 5 levels, 5 converted, 0 failed, 0 not converted; " +
                                             std::to_string(bytes) + " bytes in "))
            << lines.back();
    }
    // Nothing else was written: no zorvexout.txt, no temporary files.
    EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"out1", "out4", "traces1", "traces4", "soup.ase", "small.ase",
                                                         "room.ase", "tri.ase", "level.glb"}));
}

TEST(BatchForm, TheCorpusGivesEachLevelsSingleRunBytes) {
    const std::vector<fs::path> scenes = test::aseFilesIn(test::corpusDir());
    // Without a corpus the test is reported as skipped, not as passed or failed.
    if (scenes.empty()) GTEST_SKIP() << "no corpus at " << test::corpusDir();
    Workspace ws;
    std::vector<std::string> args{"-o", "out"};
    for (const fs::path& scene : scenes) args.push_back(scene.string());
    const RunResult r = ws.run(args);
    // Two corpus scenes with the same stem would be refused as writing one file, and the test
    // would stop here.
    ASSERT_EQ(r.status, 0) << r.err;
    for (const fs::path& scene : scenes) {
        Workspace alone;
        // Only the BZM is compared, so the single run can leave its trace out; the batch was given
        // no trace folder either.
        ASSERT_EQ(alone.run({"--no-trace", scene.string(), "one.bzm"}).status, 0);
        EXPECT_TRUE(readFile(ws.work() / "out" / (scene.stem().string() + ".bzm")) ==
                    readFile(alone.work() / "one.bzm"))
            << scene;
    }
    EXPECT_EQ(linesOf(r.err).size(), scenes.size() + 1);
}

TEST(BatchForm, AFailedLevelFailsOnlyItselfAndTheFirstInInputOrderGivesTheStatus) {
    // "blocked" cannot be written: a folder stands where its output goes (253); "missing" cannot be read (254).
    struct Case {
        std::vector<std::string> args;
        int status;
        // A stem that fails because a folder stands in its place belongs in neither list: the path
        // exists, so the check for absence would fail on it.
        std::vector<std::string> written, notWritten;
        std::string total;
    };
    // The second and third cases hold the same scenes in opposite order: blocked before missing
    // gives 253, missing before blocked gives 254.
    const std::vector<Case> cases = {
        {{"a.ase", "missing.ase", "b.ase"},
         254,
         {"a", "b"},
         {"missing"},
         "3 levels, 2 converted, 1 failed, 0 not converted"},
        {{"a.ase", "blocked.ase", "missing.ase"},
         253,
         {"a"},
         {"missing"},
         "3 levels, 1 converted, 2 failed, 0 not converted"},
        {{"missing.ase", "blocked.ase", "a.ase"},
         254,
         {"a"},
         {"missing"},
         "3 levels, 1 converted, 2 failed, 0 not converted"},
        // A damaged glTF binary fails to import (254), in the middle as at the end.
        {{"a.ase", "damaged.glb", "b.ase"},
         254,
         {"a", "b"},
         {"damaged"},
         "3 levels, 2 converted, 1 failed, 0 not converted"},
        // An empty scene converts with a warning, which --strict makes a failure (251).
        {{"--strict", "empty.ase", "a.ase"}, 251, {"a"}, {"empty"}, "2 levels, 1 converted, 1 failed, 0 not converted"},
        // One level at a time, so that the one after the failure has not started.
        {{"-j", "1", "--fail-fast", "a.ase", "missing.ase", "b.ase"},
         254,
         {"a"},
         {"missing", "b"},
         "3 levels, 1 converted, 1 failed, 1 not converted"},
    };
    for (const Case& c : cases) {
        // Two arguments are read here, so each case must have at least two.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // A fresh workspace per case keeps one case's outputs from satisfying the next. All the
        // scenes are put in place, though a case names only some of them.
        Workspace ws;
        ws.put("a.ase", readFile(kRoomScene));
        ws.put("b.ase", crossingSoup(40));
        ws.put("blocked.ase", readFile(kRoomScene));
        ws.put("empty.ase", "");
        ws.put("damaged.glb", "glTF, but not a binary glTF file at all");
        // This also creates the out folder, so it exists before the run in each case.
        fs::create_directories(ws.work() / "out" / "blocked.bzm");
        std::vector<std::string> args{"-o", "out"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = ws.run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& stem : c.written) {
            // Being present is not enough: a level converted beside a failed one must also pass
            // soundBzm.
            EXPECT_TRUE(soundBzm(readFile(ws.work() / "out" / (stem + ".bzm")))) << stem;
            EXPECT_EQ(linesStartingWith(r.err, "out/" + stem + ".bzm: "), 1u) << r.err;
        }
        // A failed or unstarted level must leave no file behind, not even an empty or partial one.
        for (const std::string& stem : c.notWritten) EXPECT_FALSE(fs::exists(ws.work() / "out" / (stem + ".bzm")));
        // Looks for a whole argument, so it serves for options as well as scene names and ties
        // each expected message to the cases that should cause it.
        const auto given = [&](const char* scene) {
            return std::find(c.args.begin(), c.args.end(), std::string(scene)) != c.args.end();
        };
        if (given("missing.ase")) {
            EXPECT_EQ(linesStartingWith(r.err,
                                        "ase2bzm: missing.ase: cannot read 'missing.ase': No such file or "
                                        "directory"),
                      1u)
                << r.err;
        }
        if (given("blocked.ase")) {
            // The text stops before the system's reason, which is left open.
            EXPECT_EQ(linesStartingWith(r.err, "ase2bzm: blocked.ase: cannot create 'out/blocked.bzm': "), 1u) << r.err;
        }
        if (given("damaged.glb")) {
            EXPECT_EQ(linesStartingWith(r.err, "ase2bzm: damaged.glb: cannot read 'damaged.glb' as "), 1u) << r.err;
        }
        // Strict mode prints both the warning itself and the failure it turns into.
        if (given("--strict")) {
            EXPECT_EQ(linesStartingWith(r.err, "ase2bzm: warning: 'empty.ase' "), 1u) << r.err;
            EXPECT_EQ(linesStartingWith(r.err, "ase2bzm: empty.ase: warnings are errors (--strict)"), 1u) << r.err;
        }
        // The level that was never started still gets a line of its own, so each input is
        // accounted for.
        if (given("--fail-fast")) {
            EXPECT_EQ(linesStartingWith(r.err, "ase2bzm: b.ase: not converted"), 1u) << r.err;
        }
        EXPECT_TRUE(linesOf(r.err).back().starts_with("total: " + c.total + "; ")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(BatchForm, InputsThatWouldWriteOneFileAreRefusedBeforeAnyIsConverted) {
    Workspace ws;
    fs::create_directories(ws.work() / "x");
    fs::create_directories(ws.work() / "y");
    // This scene clashes with nothing and comes first, so a clash noticed only on reaching the
    // later levels would leave its output behind.
    ws.put("first.ase", readFile(kRoomScene));
    ws.put("x/level.ase", readFile(kRoomScene));
    ws.put("y/level.ase", readFile(kRoomScene));
    const RunResult r = ws.run({"-o", "out", "first.ase", "x/level.ase", "y/level.ase"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ase2bzm: 'x/level.ase' and 'y/level.ase' would both be written to 'out/level.bzm'\n");
    // Even the output folder must not have been created.
    EXPECT_FALSE(fs::exists(ws.work() / "out"));
}

TEST(BatchForm, OptionsOfTheOtherFormAndMissingInputsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string err;  // a prefix when it ends in "..."
    };
    const std::vector<Case> cases = {
        {{"-o", "out"}, "usage: ase2bzm -o DIR INPUT...\n"},
        {{"-o", "", "scene.ase"}, "usage: ase2bzm -o DIR INPUT...\n"},
        {{"--trace-dir", "t", "scene.ase", "out.bzm"}, "ase2bzm: --trace-dir requires --output-dir..."},
        {{"--fail-fast", "scene.ase", "out.bzm"}, "ase2bzm: --fail-fast requires --output-dir..."},
        {{"-o", "out", "--trace", "t.txt", "scene.ase"}, "ase2bzm: --trace excludes --output-dir..."},
        {{"-o", "out", "--keep-going", "--fail-fast", "scene.ase"}, "ase2bzm: --keep-going excludes --fail-fast..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Workspace ws;
        ws.put("scene.ase", readFile(kRoomScene));
        const RunResult r = ws.run(c.args);
        EXPECT_EQ(r.status, 1);
        // With the three dots cut off, the rest must begin the message; without them the whole of
        // stderr must match, so nothing may follow the usage line.
        if (c.err.ends_with("..."))
            EXPECT_TRUE(r.err.starts_with(c.err.substr(0, c.err.size() - 3))) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
        // The scene is still the only entry, so a usage error leaves no output, folder or trace.
        EXPECT_EQ(namesIn(ws.work()), std::set<std::string>{"scene.ase"});
    }
}

}  // namespace
}  // namespace ase2bzm::e2e
