// The batch form on a terminal: a progress line of the levels done and those in progress, within the row, under
// the summary lines, and gone before the total.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

constexpr double kWaitSeconds = 30;
constexpr const char* kErase = "\r\x1b[K";

// The texts drawn after each erase that begin as a progress line does.
std::vector<std::string> progressLines(const std::string& shown) {
    std::vector<std::string> lines;
    for (size_t at = shown.find(kErase); at != std::string::npos; at = shown.find(kErase, at + 1)) {
        const size_t from = at + 4;
        const size_t end = shown.find_first_of("\r\n", from);
        const std::string text = shown.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (text.starts_with("[")) lines.push_back(text);
    }
    return lines;
}

TEST(BatchTerminal, ProgressShowsLevelsDoneAndInProgressWithinTheRowAndGoesAtTheEnd) {
    constexpr unsigned short kColumns = 40;
    Workspace ws;
    ws.put("a.ase", readFile(kRoomScene));
    ws.put("held.ase", readFile(kRoomScene));
    const std::string longName = "a-level-whose-name-is-longer-than-the-row.ase";
    ws.put(longName, readFile(kRoomScene));
    // The held level's trace is a pipe without a reader: the level waits there until the test reads it.
    fs::create_directories(ws.work() / "traces");
    const std::string fifo = (ws.work() / "traces/held.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    ChildProcess child({{ASE2BZM_EXE, "-j", "2", "-o", "out", "--trace-dir", "traces", "a.ase", "held.ase", longName},
                        ws.work(),
                        {Sink::Capture, ""},
                        {Sink::Terminal, ""},
                        -1,
                        kColumns});
    EXPECT_TRUE(child.waitForTerminal("[2/3] converting held.ase", kWaitSeconds)) << child.terminal();
    // The other two are done meanwhile, their summary lines above the progress line.
    EXPECT_NE(child.terminal().find("out/a.bzm: 12 faces"), std::string::npos) << child.terminal();

    std::thread drain([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char buffer[1 << 16];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    });
    const int status = child.finish();
    drain.join();
    ASSERT_EQ(status, 0) << child.terminal();

    const std::string& shown = child.terminal();
    const std::vector<std::string> lines = progressLines(shown);
    ASSERT_GE(lines.size(), 3u) << shown;
    for (const std::string& line : lines) {
        EXPECT_LT(line.size(), kColumns) << line;
        EXPECT_TRUE(line.starts_with("[0/3]") || line.starts_with("[1/3]") || line.starts_with("[2/3]") ||
                    line.starts_with("[3/3]"))
            << line;
    }
    // The progress line is erased before the total, and not drawn again after it.
    const std::string last = shown.substr(shown.rfind(kErase) + 4);
    EXPECT_TRUE(last.starts_with("total: 3 levels, 3 converted, 0 failed, 0 not converted; ")) << last;
    EXPECT_TRUE(last.ends_with(" s\n")) << last;
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << last;
    EXPECT_EQ(child.out(), "");
}

}  // namespace
}  // namespace ase2bzm::e2e
