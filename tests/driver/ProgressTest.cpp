// The progress line: what fits in how many columns, and a run of redraws that never goes back.
#include "driver/Progress.h"

#include <sys/stat.h>

#include <atomic>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Files.h"
#include "support/WaitFor.h"

namespace ase2bzm {
namespace {

TEST(ProgressLine, KeepsWhatFitsInTheColumns) {
    struct Case {
        ProgressView view;
        int columns;
        std::string line;
    };
    const ProgressView build{"building the tree", 0.5, 1234, 5678, 3.5};
    const std::vector<Case> cases = {
        // 98 characters: everything, in one column less than the terminal has.
        {build, 99,
         "ase2bzm: building the tree [###############...............]  50%  1234 nodes  5678 polygons  3.5 s"},
        {build, 98, "ase2bzm: building the tree [##########..........]  50%  1234 nodes  3.5 s"},
        {build, 74, "ase2bzm: building the tree [##########..........]  50%  1234 nodes  3.5 s"},
        {build, 73, "ase2bzm: building the tree [#####.....]  50%  3.5 s"},
        {build, 50, "ase2bzm: building the tree  50%  3.5 s"},
        {build, 34, "ase2bzm: building the tree  3.5 s"},
        {build, 30, "building the tree  3.5 s"},
        {build, 20, "building the tree"},
        {build, 10, "building "},
        {build, 0, ""},
        {{"building the tree", 0.999, 7, 9, 0.04},
         120,
         "ase2bzm: building the tree [#############################.]  99%  7 nodes  9 polygons  0.0 s"},
        {{"writing", -1, 7, 9, 12.0}, 80, "ase2bzm: writing  12.0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(progressLine(c.view, c.columns), c.line);
    }
}

// The counters a build might show, one set per redraw, taken from a script: a split that adds polygons to place
// lowers the share, the end of the build turns the phase to "converting".
TEST(Progress, TheBarAndThePhaseNeverGoBack) {
    struct Step {
        int64_t placed, pending;
        bool done;
    };
    // Read once a redraw while the tree is built; the last one ends the build.
    const std::vector<Step> script = {
        {0, 100, false}, {50, 50, false}, {60, 90, false}, {90, 10, false}, {100, 0, true}};
    std::atomic<size_t> read{0};
    const auto counts = [&] {
        const Step& step = script[std::min(read.load(), script.size() - 1)];
        ++read;
        BuildCounts c;
        c.placed = step.placed;
        c.pending = step.pending;
        c.nodes = static_cast<int64_t>(read.load());
        c.done = step.done;
        return c;
    };
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    {
        Progress progress(terminal, true, counts);
        progress.phase("reading");
        progress.phase("building the tree");
        ASSERT_TRUE(test::waitFor([&] { return read.load() >= script.size(); }, 30));
        // A phase before the one shown is not shown again.
        progress.phase("reading");
        // Looked at by its size alone: the drawing thread writes to the stream meanwhile.
        const auto size = [&] {
            struct stat status {};
            return ::fstat(::fileno(terminal), &status) == 0 ? status.st_size : -1;
        };
        const auto before = size();
        ASSERT_TRUE(test::waitFor([&] { return size() > before; }, 30));
        progress.phase("writing");
    }
    const std::string shown = test::readAll(terminal);
    std::fclose(terminal);
    std::vector<std::string> lines;
    const std::regex redraw("\r(ase2bzm: [^\r\x1b]*)\x1b\\[K");
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), redraw); it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1]);
    // Without a terminal to ask, the line is fitted to 80 columns: the 20-wide bar, the share and the nodes.
    const std::vector<std::string> expected = {
        "ase2bzm: building the tree [....................]   0%  1 nodes",
        "ase2bzm: building the tree [##########..........]  50%  2 nodes",
        "ase2bzm: building the tree [##########..........]  50%  3 nodes",
        "ase2bzm: building the tree [##################..]  90%  4 nodes",
        "ase2bzm: converting",
    };
    ASSERT_GE(lines.size(), expected.size() + 1) << shown;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(lines[i].starts_with(expected[i] + "  ")) << lines[i];
    for (size_t i = expected.size(); i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].starts_with("ase2bzm: converting  ")) << lines[i];
    // Erased at the end.
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
}

}  // namespace
}  // namespace ase2bzm
