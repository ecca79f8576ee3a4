// What the converter shows on a terminal, tried on a real pseudo-terminal: line-buffered progress lines on
// standard output, the live progress line and the summary on standard error; and that none of it reaches a file
// or a pipe. A run held in its build also shows how many threads -j gives it.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "support/ChildProcess.h"
#include "support/WaitFor.h"

namespace ase2bzm::e2e {
namespace {

using test::ChildProcess;
using test::ChildSetup;
using test::Sink;

constexpr double kWaitSeconds = 30;

// Parallel triangles in the planes x = 0 .. n-1: a scene whose trace runs to megabytes, far more than the
// converter's 1 MB trace buffer and a pipe's 64 KB, in a run of a fraction of a second.
std::string parallelTriangles(int n) {
    std::string text = "*GEOMOBJECT {\n\t*MESH {\n";
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(i);
        text += "\t\t*MESH_VERTEX " + std::to_string(3 * i) + "\t" + x + ".0\t0.0\t0.0\n";
        text += "\t\t*MESH_VERTEX " + std::to_string(3 * i + 1) + "\t" + x + ".0\t1.0\t0.0\n";
        text += "\t\t*MESH_VERTEX " + std::to_string(3 * i + 2) + "\t" + x + ".0\t0.0\t1.0\n";
    }
    for (int i = 0; i < n; ++i)
        text += "\t\t*MESH_FACE " + std::to_string(i) + ": A: " + std::to_string(3 * i) +
                " B: " + std::to_string(3 * i + 1) + " C: " + std::to_string(3 * i + 2) +
                " AB: 1 BC: 1 CA: 1\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n";
    return text + "\t}\n}\n";
}

// A run whose trace goes into a named pipe nobody reads yet: the converter stops in the BSP build, once the pipe
// and its own trace buffer are full, until drain() reads the pipe. Meanwhile the test looks at the terminal. The
// test holds the pipe's read end from the start, to see how much the pipe holds.
class StalledRun {
public:
    StalledRun(Workspace& ws, const std::vector<std::string>& extra, Sink out, Sink err,
               const std::string& scene = parallelTriangles(600), unsigned short columns = 100) {
        ws.put("scene.ase", scene);
        const std::string fifo = (ws.work() / "trace.fifo").string();
        if (::mkfifo(fifo.c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
        reader_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader_ < 0) throw std::runtime_error("open trace.fifo");
        std::vector<std::string> argv{ASE2BZM_EXE, "--trace", "trace.fifo", "scene.ase", "out.bzm"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        child_ = std::make_unique<ChildProcess>(ChildSetup{argv, ws.work(), {out, ""}, {err, ""}, -1, columns});
    }
    ~StalledRun() {
        if (drainer_.joinable()) {
            drainer_.join();
        } else {
            ::close(reader_);
        }
    }
    ChildProcess& child() { return *child_; }
    // Waits until the trace has filled the pipe: from then on the run's trace only grows in its own buffer.
    bool waitForFullPipe() {
        const int capacity = ::fcntl(reader_, F_GETPIPE_SZ);
        return test::waitFor(
            [&] {
                int held = 0;
                return ::ioctl(reader_, FIONREAD, &held) == 0 && held >= capacity;
            },
            kWaitSeconds);
    }
    // Reads the trace pipe to its end in the background: the end comes when the converter closes the trace.
    void drain() {
        const int fd = reader_;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        drainer_ = std::thread([fd] {
            char buffer[65536];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
        });
    }

private:
    int reader_ = -1;
    std::unique_ptr<ChildProcess> child_;
    std::thread drainer_;
};

TEST(Terminal, StandardOutputOnATerminalShowsEachLineAsItIsMade) {
    Workspace ws;
    StalledRun run(ws, {}, Sink::Terminal, Sink::Capture);
    // The first progress line is written before the build starts; the run is held in the build.
    EXPECT_TRUE(run.child().waitForTerminal("...end PolyList creation \n", kWaitSeconds)) << run.child().terminal();
    EXPECT_TRUE(run.child().running());
    run.drain();
    EXPECT_EQ(run.child().finish(), 0);
    EXPECT_TRUE(run.child().terminal().ends_with("\n"));
    // Standard error is a file here: no live progress and no summary in it.
    EXPECT_EQ(run.child().err(), "");
}

TEST(Terminal, LiveProgressAndSummaryOnlyOnAStandardErrorTerminal) {
    Workspace ws;
    const auto started = std::chrono::steady_clock::now();
    StalledRun run(ws, {}, Sink::Capture, Sink::Terminal);
    // Held in the build, the progress line shows the phase, a bar and the nodes built.
    EXPECT_TRUE(run.child().waitForTerminal("ase2bzm: building the tree [", kWaitSeconds)) << run.child().terminal();
    EXPECT_TRUE(run.child().waitForTerminal(" nodes", kWaitSeconds));
    EXPECT_TRUE(run.child().running());
    // Several redraws, which must keep to 10 a second.
    const auto redraws = [](const std::string& shown) {
        size_t count = 0;
        for (size_t at = shown.find("\rase2bzm: "); at != std::string::npos; at = shown.find("\rase2bzm: ", at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(
        run.child().waitForTerminal([&](const std::string& shown) { return redraws(shown) >= 3; }, kWaitSeconds));
    run.drain();
    ASSERT_EQ(run.child().finish(), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string& shown = run.child().terminal();

    const std::regex redraw(
        "\rase2bzm: [a-z ]+( \\[[#.]+\\] +[0-9]+%  [0-9]+ nodes( +[0-9]+ polygons)?)?  [0-9]+\\.[0-9] s\x1b\\[K");
    const auto draws = std::distance(std::sregex_iterator(shown.begin(), shown.end(), redraw), std::sregex_iterator());
    EXPECT_GE(draws, 3);
    EXPECT_LE(draws, static_cast<long>(seconds * 10) + 1);
    // Erased when done; the summary is what stays.
    const size_t erased = shown.rfind("\r\x1b[K");
    ASSERT_NE(erased, std::string::npos);
    const std::string summary = shown.substr(erased + 4);
    EXPECT_TRUE(std::regex_match(summary, std::regex("out\\.bzm: 600 faces -> 600 polygons \\(0 splits\\), 600 BSP "
                                                     "nodes \\(0 stalls\\), depth [0-9]+; 1800 vertices, 600 planes, "
                                                     "1 texture; [0-9]+ bytes in [0-9.]+ s; trace trace\\.fifo .*\n")))
        << summary;

    // Standard output, a file, got just the run's own lines.
    Workspace plain;
    plain.put("scene.ase", parallelTriangles(600));
    const RunResult reference = plain.run({"--no-trace", "scene.ase", "out.bzm"});
    EXPECT_EQ(run.child().out(), reference.out);
    EXPECT_EQ(readFile(ws.work() / "out.bzm"), readFile(plain.work() / "out.bzm"));
}

// The redraws of the live progress line in what a terminal showed: the text between a carriage return and the
// clearing of the rest of the row, when it names the program; the erasures and the summary are left out.
std::vector<std::string> progressRedraws(const std::string& shown) {
    std::vector<std::string> redraws;
    for (size_t at = shown.find("\rase2bzm: "); at != std::string::npos; at = shown.find("\rase2bzm: ", at + 1)) {
        const size_t end = shown.find("\x1b[K", at);
        redraws.push_back(shown.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    }
    return redraws;
}

// A soup whose triangles cross each other everywhere (more splits than triangles), converted on one thread on
// terminals of two widths, held in its build by its trace until a dozen redraws have come, and then let go: every
// redraw fits in the row (no stale rows left by wrapping), the phases come in order, the bar never goes back, and
// the line moves within a second even while the build is held.
TEST(Terminal, ProgressFitsTheTerminalAndNeverGoesBack) {
    const std::vector<std::string> phases = {"reading", "building the tree", "converting", "writing"};
    const std::string soup = crossingSoup(1500);
    for (const unsigned short columns : {80, 50}) {
        SCOPED_TRACE(columns);
        Workspace ws;
        StalledRun run(ws, {"-j", "1"}, Sink::Capture, Sink::Terminal, soup, columns);
        ChildProcess& child = run.child();
        EXPECT_TRUE(child.waitForTerminal([](const std::string& shown) { return progressRedraws(shown).size() >= 12; },
                                          kWaitSeconds));
        run.drain();
        ASSERT_EQ(child.finish(), 0);
        const std::vector<std::string> redraws = progressRedraws(child.terminal());
        ASSERT_GE(redraws.size(), 12u);
        size_t phase = 0;
        double share = 0;
        for (size_t i = 0; i < redraws.size(); ++i) {
            const std::string& line = redraws[i];
            SCOPED_TRACE(line);
            EXPECT_LT(line.size(), columns);
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            size_t now = phases.size();
            for (size_t k = 0; k < phases.size(); ++k)
                if (line.starts_with("ase2bzm: " + phases[k])) now = k;
            ASSERT_LT(now, phases.size()) << "no phase";
            EXPECT_GE(now, phase) << "the phase went back";
            phase = now;
            // The bar's share, by its filled part, and the percentage beside it.
            std::smatch bar;
            if (std::regex_search(line, bar, std::regex("\\[(#*)(\\.*)\\]"))) {
                const double filled =
                    static_cast<double>(bar[1].length()) / static_cast<double>(bar[1].length() + bar[2].length());
                EXPECT_GE(filled, share - 1e-9) << "the bar went back";
                share = std::max(share, filled);
            }
            // Ten redraws take at least a second: by then the line has changed.
            if (i >= 10) {
                EXPECT_NE(line, redraws[i - 10]) << "the line did not move for a second";
            }
        }
        // The summary, after the line is erased; the soup is cut into more pieces than it has triangles.
        std::smatch summary;
        ASSERT_TRUE(
            std::regex_search(child.terminal(), summary,
                              std::regex("\r\x1b\\[Kout\\.bzm: 1500 faces -> [0-9]+ polygons \\(([0-9]+) splits\\)")))
            << "no summary";
        EXPECT_GT(std::stoi(summary[1]), 1500);
    }
}

// Standard output and standard error on one terminal: the progress line would land between the lines of the
// trace, so none is drawn; the summary comes at the end.
TEST(Terminal, NoProgressWhenStandardOutputSharesTheTerminal) {
    Workspace ws;
    ws.put("soup.ase", crossingSoup(600));
    ChildProcess child({{ASE2BZM_EXE, "--no-trace", "-j", "1", "soup.ase", "out.bzm"},
                        ws.work(),
                        {Sink::Terminal, ""},
                        {Sink::Terminal, ""},
                        -1});
    ASSERT_EQ(child.finish(), 0);
    const std::string& shown = child.terminal();
    EXPECT_EQ(shown.find('\r'), std::string::npos);
    EXPECT_EQ(shown.find("\x1b["), std::string::npos);
    EXPECT_TRUE(shown.starts_with("...end PolyList creation \n")) << shown.substr(0, 200);
    EXPECT_NE(shown.find("\nout.bzm: 600 faces -> "), std::string::npos);
}

TEST(Terminal, QuietOnATerminalDrawsNoProgressButSummarises) {
    Workspace ws;
    ws.put("scene.ase", parallelTriangles(50));
    ChildProcess child(
        {{ASE2BZM_EXE, "-q", "scene.ase", "out.bzm"}, ws.work(), {Sink::Terminal, ""}, {Sink::Terminal, ""}, -1});
    ASSERT_EQ(child.finish(), 0);
    EXPECT_TRUE(child.terminal().starts_with("out.bzm: 50 faces -> 50 polygons")) << child.terminal();
    EXPECT_EQ(std::count(child.terminal().begin(), child.terminal().end(), '\n'), 1);
}

// The threads of a process are the entries of /proc/PID/task.
long threadsOf(pid_t pid) {
    const auto tasks = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task");
    return std::distance(tasks, std::filesystem::directory_iterator());
}

TEST(Threads, ThreadOptionBoundsTheThreadsOfTheRun) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        Workspace ws;
        // Standard error is a file: no progress thread either.
        StalledRun run(ws, {"-j", std::to_string(threads)}, Sink::Capture, Sink::Capture);
        // The build is under way once the trace fills the pipe. The trace has a writer thread of its own beside
        // the threads -j gives the build; the thread that starts the pool ahead ends by itself a little later.
        ASSERT_TRUE(run.waitForFullPipe());
        ASSERT_TRUE(run.child().running());
        const auto seen = [&] { return threadsOf(run.child().pid()) - 1; };
        if (threads == 1)
            EXPECT_TRUE(test::waitFor([&] { return seen() == 1; }, kWaitSeconds)) << seen();
        else
            EXPECT_TRUE(test::waitFor([&] { return seen() > 1 && seen() <= threads; }, kWaitSeconds)) << seen();
        run.drain();
        EXPECT_EQ(run.child().finish(), 0);
    }
}

TEST(Terminal, NothingOfTheProgressReachesAFileOrAPipe) {
    for (Sink sink : {Sink::Capture, Sink::Pipe}) {
        SCOPED_TRACE(sink == Sink::Pipe ? "pipe" : "file");
        Workspace ws;
        ws.put("scene.ase", parallelTriangles(600));
        ChildProcess child({{ASE2BZM_EXE, "scene.ase", "out.bzm"}, ws.work(), {sink, ""}, {sink, ""}, -1});
        ASSERT_EQ(child.finish(), 0);
        EXPECT_EQ(child.err(), "");
        EXPECT_EQ(child.out().find('\r'), std::string::npos);
        EXPECT_EQ(child.out().find("\x1b["), std::string::npos);
        EXPECT_TRUE(child.out().starts_with("...end PolyList creation \n"));
    }
}

}  // namespace
}  // namespace ase2bzm::e2e
