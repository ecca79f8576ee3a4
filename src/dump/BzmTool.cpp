// Argument handling, file input and the report of the bzmdump command line.
#include "dump/BzmTool.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/RunContext.h"
#include "core/WholeFile.h"
#include "dump/BzmCheck.h"
#include "dump/BzmDump.h"
#include "dump/BzmFile.h"
#include "dump/ViewRun.h"

#ifndef ASE2BZM_VERSION
// Runs the bzmdump command: it turns the arguments into one path and a set of requests, loads the
// file, and hands it to the check report, the views or the plain dump. Usage errors end the run
// before the file is opened. An OutputScope surrounds loading and showing, because the dump prints
// through the shared run context. Usage errors and fatal problems go to `err`, the check report to
// `out`, and the return value is the exit status.
#define ASE2BZM_VERSION "unknown"
#endif

namespace ase2bzm::dump {

namespace {

// The view options are parsed by ParseViewOption, so a change to them has to be repeated in this
// text by hand.
constexpr const char* kUsage =
    "Usage: bzmdump [--check] FILE.bzm\n"
    "       bzmdump [--obj FILE.obj] [--svg FILE.svg [--view top|front|side] [--cull]\n"
    "               [--cut Z] [--cut-x X] [--cut-y Y]] [--html FILE.html [--textures DIR]]\n"
    "               [--color-by texture|depth|leaf]\n"
    "               [--tree [--depth N] | --json] FILE.bzm\n"
    "       bzmdump --help | --version\n"
    "\n"
    "Shows a BZM level file: the header, every section with its size and entry\n"
    "count, the strings with their ids, the main node tree and the collision tree.\n"
    "\n"
    "  --check          verify the file instead and print one line per problem\n"
    "                   found (\"FILE: ok\" when there is none but warnings)\n"
    "  --obj FILE.obj   write the level as an OBJ mesh, with FILE.mtl beside it\n"
    "  --svg FILE.svg   draw a plan of the level\n"
    "  --view V         the plan seen from the top (default), front or side\n"
    "  --cull           leave out faces turned away from the viewer in every view\n"
    "                   (the top view always does)\n"
    "  --cut Z          a section of the plan: only what lies at z <= Z\n"
    "  --cut-x X        only what lies at x <= X (the side view's nearer part cut)\n"
    "  --cut-y Y        only what lies at y >= Y (the front view's nearer part cut)\n"
    "  --html FILE.html write a 3D view of the level and its BSP tree: one page\n"
    "                   that opens in a browser without network access\n"
    "  --textures DIR   with --html: draw the texture pictures found in DIR by\n"
    "                   name (PNG, JPEG, TGA or BMP)\n"
    "  --color-by C     colour polygons of the plan and the 3D view by texture\n"
    "                   (default), BSP depth or BSP leaf\n"
    "  --tree           print the node trees as an outline, one node a line\n"
    "  --depth N        with --tree: show nodes down to depth N only\n"
    "  --json           print statistics of the file as one JSON object\n"
    "  --help           show this text\n"
    "  --version        show the name and version\n"
    "\n"
    "Exit status: 0 shown or sound, 1 problems found by --check, 2 the file cannot\n"
    "be opened or read as BZM (or standard output cannot be written), 3 a view\n"
    "could not be written, 64 bad arguments.\n";

// Relies on readWholeFile leaving the cause in errno when it fails; it is turned into text at
// once, before another call can change it.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    if (readWholeFile(path.c_str(), bytes)) return true;
    error = std::strerror(errno);
    return false;
}

// Restores the run's output stream and verbose flag, which the dump borrows.
class OutputScope {
public:
    // Saves the whole context, but the destructor puts back just the two fields set here, so other
    // changes made during the run remain.
    OutputScope(std::FILE* out, bool verbose) : saved_(run()) {
        run().out = out;
        run().verbose = verbose;
    }
    ~OutputScope() {
        run().out = saved_.out;
        run().verbose = saved_.verbose;
    }
    // A copy would restore the two fields a second time, at a moment when they may belong to
    // someone else.
    OutputScope(const OutputScope&) = delete;
    OutputScope& operator=(const OutputScope&) = delete;

private:
    RunContext saved_;
};

// One line of --check; a warning says that it is one.
void PrintProblem(std::FILE* out, const std::string& path, const Problem& problem) {
    std::fprintf(out, "%s: %s%s\n", path.c_str(), problem.warning ? "warning: " : "", problem.text.c_str());
}

// The problems past the ones listed, counted.
void PrintNotKept(std::FILE* out, const BzmFile& file) {
    // Damage and warnings are added up: 3 and 2 print as "5 more problems".
    const long long more = file.damageNotKept + file.warningsNotKept;
    if (more > 0)
        std::fprintf(out, "%s: %lld more %s, not listed\n", file.name.c_str(), more,
                     more == 1 ? "problem" : "problems");
}

}  // namespace

// Arguments are taken from left to right, so --help and --version win over whatever follows them,
// but a faulty option before them ends the run first.
int BzmDumpMain(int argc, char** argv, std::FILE* out, std::FILE* err) {
    bool check = false;
    // Set by "--": the arguments after it are all paths, which allows a file name that begins with
    // a dash.
    bool optionsDone = false;
    std::vector<std::string> paths;
    ViewRequest views;
    std::string viewError;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsDone && arg == "--help") {
            std::fputs(kUsage, out);
            return kExitOk;
        }
        if (!optionsDone && arg == "--version") {
            std::fputs("bzmdump " ASE2BZM_VERSION "\n", out);
            return kExitOk;
        }
        if (!optionsDone && arg == "--check") {
            check = true;
        } else if (const int taken = optionsDone ? 0 : ParseViewOption(argc, argv, i, views, viewError); taken != 0) {
            // The result has three cases: negative for a faulty option, with the reason in
            // viewError, positive for one that was taken, and 0 to try the branches below.
            if (taken < 0) {
                std::fprintf(err, "bzmdump: %s (see bzmdump --help)\n", viewError.c_str());
                return kExitUsage;
            }
        } else if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(err, "bzmdump: unknown option '%s' (see bzmdump --help)\n", arg.c_str());
            return kExitUsage;
        } else {
            // A lone "-" also ends up here, as the option test asks for more than one character.
            paths.push_back(arg);
        }
    }
    if (paths.size() != 1) {
        std::fprintf(err, "bzmdump: expected one BZM file, got %zu (see bzmdump --help)\n", paths.size());
        return kExitUsage;
    }
    // Judges the requests as a whole, which is possible only after the last argument.
    if (viewError = ViewRequestError(views, check); !viewError.empty()) {
        std::fprintf(err, "bzmdump: %s (see bzmdump --help)\n", viewError.c_str());
        return kExitUsage;
    }

    const std::string& path = paths[0];
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        std::fprintf(err, "bzmdump: cannot read '%s': %s\n", path.c_str(), error.c_str());
        return kExitBadFile;
    }

    // Verbose is on for the plain dump alone. The scope lasts until the function returns, so both
    // fields are restored on every path from here.
    OutputScope scope(out, !check && !views.Any());
    BzmFile file = LoadBzm(path, std::move(bytes));
    if (check) CheckBzm(file);
    if (file.Fatal()) {
        if (check) {
            // The fatal problem is the last entry; i + 1 leaves it out of this list, since it goes
            // to `err` below. With three problems the first two are printed here.
            for (size_t i = 0; i + 1 < file.problems.size(); ++i) PrintProblem(out, path, file.problems[i]);
            PrintNotKept(out, file);
        }
        std::fprintf(err, "bzmdump: %s: %s\n", path.c_str(), file.problems.back().text.c_str());
        return kExitBadFile;
    }
    if (views.Any()) return RunViews(file, views, out, err);
    if (!check) {
        DumpBzm(file);
        return kExitOk;
    }
    // The list alone is not enough: if warnings filled all its places, later damage would show
    // only in this counter.
    bool damaged = file.damageNotKept > 0;
    for (const Problem& p : file.problems) {
        PrintProblem(out, path, p);
        damaged = damaged || !p.warning;
    }
    PrintNotKept(out, file);
    // Warnings printed above do not prevent this line.
    if (!damaged) std::fprintf(out, "%s: ok\n", path.c_str());
    return damaged ? kExitProblems : kExitOk;
}

}  // namespace ase2bzm::dump
