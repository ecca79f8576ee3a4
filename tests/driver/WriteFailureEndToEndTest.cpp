// Failed writes are failures: a trace cut by a file-size limit, a BZM that does not fit, a full standard output;
// the output path keeps what it held, and an input is never opened for writing as the output or the trace.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "support/ChildProcess.h"

namespace ase2bzm::e2e {
namespace {

using test::ChildProcess;
using test::ChildSetup;
using test::Sink;

const std::string kOldOutput = "the level that was there before";

// The example room: its trace is 36960 bytes, its standard output 4908 and its BZM 1644, so a limit of 20000
// stops only the trace.
struct Limited {
    std::vector<std::string> args;
    long long limit;
    int status;
    std::string lastLine;  // of standard output
    std::string err;
};

TEST(WriteFailure, FileSizeLimitFailsTheRunAndKeepsTheOldOutput) {
    const std::vector<Limited> cases = {
        {{kRoomScene, "out.bzm"},
         20000,
         255,
         "Error when writing 'zorvexout.txt'.\n",
         "ase2bzm: cannot write 'zorvexout.txt': File too large\n"},
        {{"--trace", "t.txt", kRoomScene, "out.bzm"},
         20000,
         255,
         "Error when writing 't.txt'.\n",
         "ase2bzm: cannot write 't.txt': File too large\n"},
        // Quiet, so that the limit does not stop standard output (a file too) first.
        {{"-q", "--no-trace", kRoomScene, "out.bzm"},
         1000,
         253,
         "Error when writing 'out.bzm'.\n",
         "ase2bzm: cannot write 'out.bzm': File too large\n"},
    };
    for (const Limited& c : cases) {
        SCOPED_TRACE(c.lastLine);
        Workspace ws;
        writeFile(ws.work() / "out.bzm", kOldOutput);
        std::vector<std::string> argv{ASE2BZM_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildSetup setup{argv, ws.work(), {}, {}, c.limit};
        ChildProcess child(setup);
        EXPECT_EQ(child.finish(), c.status);
        EXPECT_TRUE(child.out().ends_with(c.lastLine)) << child.out().substr(child.out().size() - 200);
        EXPECT_EQ(child.err(), c.err);
        EXPECT_EQ(readFile(ws.work() / "out.bzm"), kOldOutput);
        // No temporary file is left beside it.
        for (const std::string& name : namesIn(ws.work()))
            EXPECT_TRUE(name == "out.bzm" || name == "zorvexout.txt" || name == "t.txt") << name;
    }
}

// The trace is written beside the run: a limit it meets while the build goes on must still fail the run with the
// write's reason, and the file must hold exactly what came before the limit.
TEST(WriteFailure, TraceCutWhileTheBuildGoesOnIsThePrefixUpToTheLimit) {
    const std::string scene = crossingSoup(200);
    Workspace full;
    full.put("soup.ase", scene);
    const RunResult whole = full.run({"soup.ase", "soup.bzm"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string trace = readFile(full.log());
    // Far more than the writer holds in flight, so the failure comes long before the end of the build.
    constexpr long long kLimit = 1000003;
    ASSERT_GT(trace.size(), 4u * kLimit);
    ASSERT_LT(whole.out.size(), static_cast<size_t>(kLimit));  // standard output, a file too, stays within it

    Workspace ws;
    ws.put("soup.ase", scene);
    writeFile(ws.work() / "soup.bzm", kOldOutput);
    ChildProcess child({{ASE2BZM_EXE, "soup.ase", "soup.bzm"}, ws.work(), {}, {}, kLimit});
    EXPECT_EQ(child.finish(), 255);
    EXPECT_TRUE(child.out().ends_with("Error when writing 'zorvexout.txt'.\n"));
    EXPECT_EQ(child.err(), "ase2bzm: cannot write 'zorvexout.txt': File too large\n");
    EXPECT_EQ(readFile(ws.work() / "soup.bzm"), kOldOutput);
    const std::string cut = readFile(ws.log());
    EXPECT_EQ(cut.size(), static_cast<size_t>(kLimit));
    EXPECT_TRUE(cut == trace.substr(0, kLimit)) << "the cut trace is not the start of the whole one";
}

// A run that fails after the build still leaves the whole trace of what it did.
TEST(WriteFailure, RunFailingAfterTheBuildKeepsItsWholeTrace) {
    Workspace done;
    ASSERT_EQ(done.run({kRoomScene, "out.bzm"}).status, 0);
    Workspace ws;
    writeFile(ws.work() / "plain", "a file, not a folder");
    const RunResult r = ws.run({kRoomScene, "plain/out.bzm"});
    EXPECT_EQ(r.status, 253);
    EXPECT_EQ(readFile(ws.log()), readFile(done.log()));
}

// A trace into a pipe whose reader leaves fails the run with the write's reason, as a full disk would, and the
// output keeps what it held; the run must neither wait on the full pipe for ever nor die of the broken pipe.
TEST(WriteFailure, TraceIntoAPipeWhoseReaderLeavesFailsTheRun) {
    Workspace ws;
    ws.put("soup.ase", crossingSoup(200));  // a trace of megabytes, far more than a pipe holds
    writeFile(ws.work() / "soup.bzm", kOldOutput);
    const fs::path fifo = ws.work() / "trace.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // not held by the run itself
    ASSERT_GE(reader, 0);
    ChildProcess child({{ASE2BZM_EXE, "--trace", "trace.fifo", "soup.ase", "soup.bzm"}, ws.work(), {}, {}, -1});
    // The reader leaves once the trace has begun to come.
    pollfd waiting{reader, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 30000), 1);
    char start[4096];
    EXPECT_GT(::read(reader, start, sizeof start), 0);
    ::close(reader);
    const auto left = std::chrono::steady_clock::now();
    while (child.running() && std::chrono::steady_clock::now() - left < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(child.running()) << "the run still waits on the pipe";
    EXPECT_EQ(child.finish(), 255);
    EXPECT_TRUE(child.out().ends_with("Error when writing 'trace.fifo'.\n"));
    EXPECT_EQ(child.err(), "ase2bzm: cannot write 'trace.fifo': Broken pipe\n");
    EXPECT_EQ(readFile(ws.work() / "soup.bzm"), kOldOutput);
    EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"soup.ase", "soup.bzm", "trace.fifo"}));
}

TEST(WriteFailure, FullStandardOutputIsStatus252) {
    Workspace ws;
    ChildProcess child({{ASE2BZM_EXE, kRoomScene, "out.bzm"}, ws.work(), {Sink::Path, "/dev/full"}, {}});
    EXPECT_EQ(child.finish(), 252);
    EXPECT_EQ(child.err(), "ase2bzm: cannot write standard output: No space left on device\n");
    EXPECT_TRUE(soundBzm(readFile(ws.work() / "out.bzm")));

    // Quiet, nothing goes to standard output and nothing fails; the help text does go there.
    ChildProcess quiet({{ASE2BZM_EXE, "-q", kRoomScene, "quiet.bzm"}, ws.work(), {Sink::Path, "/dev/full"}, {}});
    EXPECT_EQ(quiet.finish(), 0);
    EXPECT_EQ(quiet.err(), "");
    ChildProcess help({{ASE2BZM_EXE, "--help"}, ws.work(), {Sink::Path, "/dev/full"}, {}});
    EXPECT_EQ(help.finish(), 252);
}

TEST(WriteFailure, OutputInAFolderThatIsAFile) {
    Workspace ws;
    writeFile(ws.work() / "plain", "a file, not a folder");
    const RunResult r = ws.run({"--no-trace", kRoomScene, "plain/out.bzm"});
    EXPECT_EQ(r.status, 253);
    EXPECT_TRUE(r.out.ends_with("Error when opening 'plain/out.bzm' for output.")) << r.out;
    EXPECT_EQ(r.err, "ase2bzm: cannot create 'plain/out.bzm': Not a directory\n");
}

TEST(WriteFailure, FolderWithoutWritePermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    Workspace ws;
    fs::create_directory(ws.work() / "locked");
    writeFile(ws.work() / "locked/out.bzm", kOldOutput);
    fs::permissions(ws.work() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const RunResult r = ws.run({"--no-trace", kRoomScene, "locked/out.bzm"});
    fs::permissions(ws.work() / "locked", fs::perms::owner_all);
    EXPECT_EQ(r.status, 253);
    EXPECT_EQ(r.err, "ase2bzm: cannot create 'locked/out.bzm': Permission denied\n");
    EXPECT_EQ(readFile(ws.work() / "locked/out.bzm"), kOldOutput);
}

TEST(WriteFailure, OutputThatIsNoRegularFileIsWrittenInPlace) {
    Workspace ws;
    // Through a link to a device: the device takes the data, the link stays.
    fs::create_symlink("/dev/null", ws.work() / "null.bzm");
    RunResult r = ws.run({"--no-trace", kRoomScene, "null.bzm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::is_symlink(ws.work() / "null.bzm"));
    // A link to a regular file: the file gets the output, the link stays a link.
    fs::create_directory(ws.work() / "levels");
    writeFile(ws.work() / "levels/room.bzm", kOldOutput);
    fs::create_symlink("levels/room.bzm", ws.work() / "room.bzm");
    r = ws.run({"--no-trace", kRoomScene, "room.bzm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::is_symlink(ws.work() / "room.bzm"));
    EXPECT_TRUE(soundBzm(readFile(ws.work() / "levels/room.bzm")));
    EXPECT_EQ(namesIn(ws.work() / "levels"), std::set<std::string>{"room.bzm"});
}

TEST(WriteFailure, NewOutputGetsTheModeOfTheFileItReplaces) {
    Workspace ws;
    writeFile(ws.work() / "out.bzm", kOldOutput);
    fs::permissions(ws.work() / "out.bzm", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const RunResult r = ws.run({"--no-trace", kRoomScene, "out.bzm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(fs::status(ws.work() / "out.bzm").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SameFile, NothingIsOpenedForWritingOverTheInputOrTheOtherOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // on standard output
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"scene.ase", "scene.ase"},
         "Error: 'scene.ase' is both the input and the output.\n",
         "ase2bzm: cannot write 'scene.ase': it is the same file as the input 'scene.ase'\n"},
        {{"scene.ase", "./sub/../scene.ase"},
         "Error: 'scene.ase' is both the input and the output.\n",
         "ase2bzm: cannot write './sub/../scene.ase': it is the same file as the input 'scene.ase'\n"},
        {{"scene.ase", "linked.ase"},
         "Error: 'scene.ase' is both the input and the output.\n",
         "ase2bzm: cannot write 'linked.ase': it is the same file as the input 'scene.ase'\n"},
        {{"zorvexout.txt", "out.bzm"},
         "Error: 'zorvexout.txt' is both the input and the trace.\n",
         "ase2bzm: cannot write 'zorvexout.txt': it is the same file as the input 'zorvexout.txt'\n"},
        {{"--trace", "./scene.ase", "scene.ase", "out.bzm"},
         "Error: 'scene.ase' is both the input and the trace.\n",
         "ase2bzm: cannot write './scene.ase': it is the same file as the input 'scene.ase'\n"},
        {{"absent.ase", "absent.ase"},
         "Error: 'absent.ase' is both the input and the output.\n",
         "ase2bzm: cannot write 'absent.ase': it is the same file as the input 'absent.ase'\n"},
        // The default trace as the output.
        {{"scene.ase", "zorvexout.txt"},
         "Error: 'zorvexout.txt' is both the output and the trace.\n",
         "ase2bzm: cannot write 'zorvexout.txt': it is the same file as the output 'zorvexout.txt'\n"},
        // Neither exists yet: the same path once normalised.
        {{"--trace", "sub/../new.bzm", "scene.ase", "new.bzm"},
         "Error: 'new.bzm' is both the output and the trace.\n",
         "ase2bzm: cannot write 'sub/../new.bzm': it is the same file as the output 'new.bzm'\n"},
        {{"scene.ase", "old-link.bzm", "--trace", "old.bzm"},
         "Error: 'old-link.bzm' is both the output and the trace.\n",
         "ase2bzm: cannot write 'old.bzm': it is the same file as the output 'old-link.bzm'\n"},
    };
    const std::string scene = readFile(kRoomScene);
    const std::set<std::string> before = {"linked.ase", "old-link.bzm", "old.bzm", "scene.ase", "sub", "zorvexout.txt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Workspace ws;
        ws.put("scene.ase", scene);
        ws.put("zorvexout.txt", scene);
        ws.put("old.bzm", kOldOutput);
        fs::create_directory(ws.work() / "sub");
        fs::create_hard_link(ws.work() / "scene.ase", ws.work() / "linked.ase");
        fs::create_hard_link(ws.work() / "old.bzm", ws.work() / "old-link.bzm");
        const RunResult r = ws.run(c.args);
        EXPECT_EQ(r.status, 254);
        EXPECT_EQ(r.out, c.message);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(readFile(ws.work() / "scene.ase"), scene);
        EXPECT_EQ(readFile(ws.work() / "zorvexout.txt"), scene);
        EXPECT_EQ(readFile(ws.work() / "old.bzm"), kOldOutput);
        EXPECT_EQ(namesIn(ws.work()), before);
        EXPECT_TRUE(namesIn(ws.work() / "sub").empty());
    }
    // Without a trace, an input or an output named like it is just a file of the run.
    Workspace ws;
    ws.put("zorvexout.txt", scene);
    RunResult r = ws.run({"--no-trace", "zorvexout.txt", "out.bzm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(ws.work() / "zorvexout.txt"), scene);
    const std::string converted = readFile(ws.work() / "out.bzm");
    EXPECT_TRUE(soundBzm(converted));
    ws.put("scene.ase", scene);
    r = ws.run({"--no-trace", "scene.ase", "zorvexout.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(ws.work() / "zorvexout.txt"), converted);
}

}  // namespace
}  // namespace ase2bzm::e2e
