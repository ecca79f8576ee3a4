// The view files' temporaries through bzmdump: a signal takes them with it, a limit or a broken pipe is a write
// failure, and a name of any length the system takes can be a view.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "support/ChildProcess.h"
#include "support/CreationWatch.h"
#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm::test {
namespace {

// A flat grid of 2 * kCells * kCells triangles: quick to convert, and its views take megabytes to write.
constexpr int kCells = 120;

std::string gridScene() {
    std::ostringstream vertices, faces;
    const int side = kCells + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) vertices << "*MESH_VERTEX " << y * side + x << " " << x << " " << y << " 0\n";
    int face = 0;
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x) {
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            const int triangles[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& t : triangles)
                faces << "*MESH_FACE " << face++ << ": A: " << t[0] << " B: " << t[1] << " C: " << t[2]
                      << " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n";
        }
    }
    return "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX " + std::to_string(side * side) + "\n*MESH_NUMFACES " +
           std::to_string(face) + "\n*MESH_VERTEX_LIST {\n" + vertices.str() + "}\n*MESH_FACE_LIST {\n" + faces.str() +
           "}\n}\n}\n";
}

// The grid's BZM, converted once.
const std::string& gridLevel() {
    static const std::string bzm = [] {
        ScratchDir dir;
        writeFile(dir.path() / "grid.ase", gridScene());
        const RunResult r = runProgram({ASE2BZM_EXE, "-q", "--no-trace", "grid.ase", "grid.bzm"}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir.path() / "grid.bzm");
    }();
    return bzm;
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

const std::string kOldView = "the view that was there before";

// SIGINT, SIGTERM and SIGHUP while the views are written take their temporary files and nothing else with them:
// the older views and the level stay, and the run ends as the signal ends any process.
TEST(ViewSignal, TakesOnlyTheTemporaryViewsAndEndsByTheSignal) {
    ASSERT_GT(gridLevel().size(), size_t{1} << 20);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        struct sigaction inherited {};
        ::sigaction(signal, nullptr, &inherited);
        if (inherited.sa_handler == SIG_IGN) continue;  // a signal ignored from the start (nohup) stays ignored
        bool caught = false;
        for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
            ScratchDir dir;
            writeFile(dir.path() / "grid.bzm", gridLevel());
            writeFile(dir.path() / "v.obj", kOldView);
            CreationWatch watch(dir.path());
            ChildProcess child({{BZMDUMP_EXE, "--obj", "v.obj", "--svg", "v.svg", "grid.bzm"}, dir.path(), {}, {}});
            caught = watch.stopWhileCreated(child, ".v.", 60);
            if (caught) {
                // To the thread that writes, which meets it as soon as it goes on: sent to the process, it could be
                // taken by another thread while the writer puts the file in place first.
                ::syscall(SYS_tgkill, child.pid(), child.pid(), signal);
                ::kill(child.pid(), SIGCONT);
            }
            const int status = child.finish();
            if (!caught) continue;
            EXPECT_EQ(child.endSignal(), signal) << "exit status " << status << ", caught " << watch.caught();
            EXPECT_TRUE(readFile(dir.path() / "v.obj") == kOldView);
            EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"grid.bzm", "v.obj"}));
        }
        EXPECT_TRUE(caught) << "no run was caught while a temporary view was there";
    }
}

// A file-size limit on a view and a pipe whose reader left are write failures with their own status and reason,
// not deaths by SIGXFSZ or SIGPIPE; no view file is left. A view's name may be as long as the system allows.
TEST(ViewWrites, LimitsBrokenPipesAndLongNames) {
    struct Case {
        const char* script;  // run by bash with bzmdump as $0
        int status;
        const char* err;
        std::set<std::string> left;
    } cases[] = {
        {"ulimit -f 64; exec \"$0\" --obj v.obj grid.bzm",
         3,
         "bzmdump: cannot write 'v.obj': File too large\n",
         {"grid.bzm"}},
        {"\"$0\" --tree grid.bzm | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}",
         2,
         "bzmdump: cannot write standard output: Broken pipe\n",
         {"grid.bzm"}},
        {"exec \"$0\" --svg $(printf 'v%.0s' {1..251}).svg grid.bzm",
         0,
         "",
         {"grid.bzm", std::string(251, 'v') + ".svg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScratchDir dir;
        writeFile(dir.path() / "grid.bzm", gridLevel());
        const RunResult r = runProgram({"bash", "-c", c.script, BZMDUMP_EXE}, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(namesIn(dir.path()), c.left);
    }
}

}  // namespace
}  // namespace ase2bzm::test
