// The output file through the converter: pipes and devices written in one pass, the names and links a path may
// take, and what a run stopped by a signal or a limit leaves behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "support/ChildProcess.h"
#include "support/CreationWatch.h"

namespace ase2bzm::e2e {
namespace {

using test::ChildProcess;
using test::Sink;

// A scene whose BZM is several of the writer's chunks, and whose BZM and standard output are each more than a
// pipe holds at once.
struct SoupLevel {
    std::string scene = crossingSoup(400);
    std::string bzm;
    size_t outBytes = 0;
    size_t traceBytes = 0;
    SoupLevel() {
        Workspace ws;
        ws.put("soup.ase", scene);
        const RunResult r = ws.run({"soup.ase", "soup.bzm"});
        EXPECT_EQ(r.status, 0) << r.err;
        bzm = readFile(ws.work() / "soup.bzm");
        outBytes = r.out.size();
        traceBytes = fs::file_size(ws.log());
    }
};

const std::string kOldOutput = "the level that was there before";

const SoupLevel& soup() {
    static const SoupLevel level;
    return level;
}

// Everything a FIFO's writer sends, read on a thread of its own from the moment it is opened.
class FifoReader {
public:
    explicit FifoReader(fs::path fifo) : fifo_(std::move(fifo)) {
        thread_ = std::thread([this] {
            const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return;
            char buffer[8192];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<size_t>(n));
            ::close(fd);
        });
    }
    // Waits for the writer to close; a writer that never opened the FIFO is stood in for, so the wait ends.
    std::string finish() {
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        thread_.join();
        return text_;
    }
    ~FifoReader() {
        if (thread_.joinable()) finish();
    }

private:
    fs::path fifo_;
    std::string text_;
    std::thread thread_;
};

TEST(NonSeekableOutput, PipesTakeExactlyTheBytesOfARegularFile) {
    const SoupLevel& level = soup();
    ASSERT_GT(level.bzm.size(), size_t{128} << 10);
    // Standard output as the output: the run's own text stays out of it.
    {
        Workspace ws;
        ws.put("soup.ase", level.scene);
        ChildProcess child({{ASE2BZM_EXE, "--no-trace", "soup.ase", "/dev/stdout"}, ws.work(), {Sink::Pipe, ""}, {}});
        EXPECT_EQ(child.finish(), 0) << child.err();
        EXPECT_TRUE(child.out() == level.bzm) << child.out().size() << " bytes against " << level.bzm.size();
    }
    // A FIFO, whose reader is there before or after the run opens it.
    for (const bool readerFirst : {true, false}) {
        SCOPED_TRACE(readerFirst);
        Workspace ws;
        ws.put("soup.ase", level.scene);
        const fs::path fifo = ws.work() / "level.fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        std::unique_ptr<FifoReader> reader;
        if (readerFirst) reader = std::make_unique<FifoReader>(fifo);
        ChildProcess child({{ASE2BZM_EXE, "--no-trace", "soup.ase", "level.fifo"}, ws.work(), {}, {}});
        if (!readerFirst) reader = std::make_unique<FifoReader>(fifo);
        EXPECT_EQ(child.finish(), 0) << child.err();
        EXPECT_TRUE(reader->finish() == level.bzm);
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"level.fifo", "soup.ase"}));
    }
}

// Every name the system takes is a valid output, however little room it leaves for the temporary name beside it.
TEST(OutputPath, NamesUpToTheSystemsLimit) {
    for (const size_t length : {200, 247, 248, 255, 256}) {
        SCOPED_TRACE(length);
        Workspace ws;
        const std::string name = std::string(length - 4, 'n') + ".bzm";
        const RunResult r = ws.run({"-q", "--no-trace", kRoomScene, name});
        if (length <= 255) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(soundBzm(readFile(ws.work() / name)));
            EXPECT_EQ(namesIn(ws.work()), std::set<std::string>{name});
        } else {
            EXPECT_EQ(r.status, 253);
            EXPECT_EQ(r.err, "ase2bzm: cannot create '" + name + "': File name too long\n");
            EXPECT_TRUE(namesIn(ws.work()).empty());
        }
    }
}

// Writing through a link that leads nowhere creates the file where it leads, as writing through any link does;
// the link stays, and a link into a missing folder fails without touching it.
TEST(OutputPath, DanglingLinksAreWrittenThrough) {
    Workspace ws;
    fs::create_directory(ws.work() / "levels");
    fs::create_symlink("levels/room.bzm", ws.work() / "direct.bzm");
    fs::create_symlink("direct.bzm", ws.work() / "chained.bzm");
    fs::create_symlink("missing/room.bzm", ws.work() / "nowhere.bzm");
    for (const char* link : {"direct.bzm", "chained.bzm"}) {
        SCOPED_TRACE(link);
        fs::remove(ws.work() / "levels/room.bzm");
        EXPECT_EQ(ws.run({"-q", "--no-trace", kRoomScene, link}).status, 0);
        EXPECT_TRUE(fs::is_symlink(ws.work() / link));
        EXPECT_TRUE(soundBzm(readFile(ws.work() / "levels/room.bzm")));
        EXPECT_EQ(namesIn(ws.work() / "levels"), std::set<std::string>{"room.bzm"});
    }
    const RunResult r = ws.run({"-q", "--no-trace", kRoomScene, "nowhere.bzm"});
    EXPECT_EQ(r.status, 253);
    EXPECT_EQ(r.err, "ase2bzm: cannot create 'nowhere.bzm': No such file or directory\n");
    EXPECT_EQ(fs::read_symlink(ws.work() / "nowhere.bzm"), "missing/room.bzm");
    EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"chained.bzm", "direct.bzm", "levels", "nowhere.bzm"}));
}

// SIGINT, SIGTERM and SIGHUP while the output is being written take its temporary file with them and nothing else:
// the old output and the trace stay, and the run ends as the signal ends any process. The run is stopped the moment
// its temporary file appears, so the signal is known to come while it is there.
TEST(SignalWhileWriting, TakesOnlyTheTemporaryOutputAndEndsByTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        struct sigaction inherited {};
        ::sigaction(signal, nullptr, &inherited);
        if (inherited.sa_handler == SIG_IGN) continue;  // a signal ignored from the start (nohup) stays ignored
        bool caught = false;
        // A run can finish before it is stopped; each try is a new run.
        for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
            Workspace ws;
            ws.put("soup.ase", soup().scene);
            writeFile(ws.work() / "soup.bzm", kOldOutput);
            test::CreationWatch watch(ws.work());
            ChildProcess child({{ASE2BZM_EXE, "-q", "soup.ase", "soup.bzm"}, ws.work(), {}, {}});
            caught = watch.stopWhileCreated(child, ".soup.bzm.", 60);
            if (caught) {
                // To the thread that writes, which meets it as soon as it goes on: sent to the process, it could be
                // taken by another thread while the writer puts the file in place first.
                ::syscall(SYS_tgkill, child.pid(), child.pid(), signal);
                ::kill(child.pid(), SIGCONT);
            }
            const int status = child.finish();
            if (!caught) continue;
            EXPECT_EQ(child.endSignal(), signal) << "exit status " << status << ", caught " << watch.caught();
            EXPECT_TRUE(readFile(ws.work() / "soup.bzm") == kOldOutput);
            EXPECT_EQ(namesIn(ws.work()), (std::set<std::string>{"soup.ase", "soup.bzm", "zorvexout.txt"}));
        }
        EXPECT_TRUE(caught) << "no run was caught while its temporary file was there";
    }
}

// A file-size limit and a pipe whose reader left are write failures like any other: the message, the status of
// the file that failed, and no temporary file left (not death by SIGXFSZ, 153, or SIGPIPE, 141).
TEST(WriteLimits, FileSizeLimitAndBrokenPipesFailTheFileTheyMeet) {
    const SoupLevel& level = soup();
    ASSERT_GT(level.bzm.size(), size_t{128} << 10);
    ASSERT_GT(level.outBytes, size_t{128} << 10);
    ASSERT_LT(level.bzm.size(), size_t{1} << 20);
    ASSERT_GT(level.traceBytes, size_t{2} << 20);
    struct Case {
        const char* script;  // run by bash with the converter as $0
        int status;
        const char* err;
        bool newOutput;  // soup.bzm holds the level, else what it held before
        std::set<std::string> left;
    } cases[] = {
        // 64 blocks are 32 or 64 KiB, whichever size the shell counts in: less than the level either way; 2048
        // blocks are more than the level and less than its trace.
        {"ulimit -f 64; exec \"$0\" -q --no-trace soup.ase soup.bzm",
         253,
         "ase2bzm: cannot write 'soup.bzm': File too large\n",
         false,
         {"soup.ase", "soup.bzm"}},
        {"ulimit -f 2048; exec \"$0\" -q --trace t.txt soup.ase soup.bzm",
         255,
         "ase2bzm: cannot write 't.txt': File too large\n",
         false,
         {"soup.ase", "soup.bzm", "t.txt"}},
        {"\"$0\" --no-trace soup.ase soup.bzm | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}",
         252,
         "ase2bzm: cannot write standard output: Broken pipe\n",
         true,
         {"soup.ase", "soup.bzm"}},
        {"\"$0\" -q --no-trace soup.ase /dev/stdout | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}",
         253,
         "ase2bzm: cannot write '/dev/stdout': Broken pipe\nase2bzm: cannot write standard output: Broken pipe\n",
         false,
         {"soup.ase", "soup.bzm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Workspace ws;
        ws.put("soup.ase", level.scene);
        writeFile(ws.work() / "soup.bzm", kOldOutput);
        const RunResult r = test::runProgram({"bash", "-c", c.script, ASE2BZM_EXE}, ws.work());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(readFile(ws.work() / "soup.bzm") == (c.newOutput ? level.bzm : kOldOutput));
        EXPECT_EQ(namesIn(ws.work()), c.left);
    }
}

}  // namespace
}  // namespace ase2bzm::e2e
