// The output file through the converter: pipes and devices written in one pass, the names and links a path may
// take, and what a run stopped by a signal or a limit leaves behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
using test::Sink;

// A scene whose BZM is several of the writer's chunks and more than a pipe holds at once.
struct SoupLevel {
    std::string scene = crossingSoup(400);
    std::string bzm;
    SoupLevel() {
        Workspace ws;
        ws.put("soup.ase", scene);
        const RunResult r = ws.run({"-q", "--no-trace", "soup.ase", "soup.bzm"});
        EXPECT_EQ(r.status, 0) << r.err;
        bzm = readFile(ws.work() / "soup.bzm");
    }
};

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

}  // namespace
}  // namespace ase2bzm::e2e
