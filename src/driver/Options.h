// The converter's command line: options, the two paths, and what --help and --version print.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "import/SceneFormat.h"

namespace ase2bzm {

inline constexpr const char* kDefaultTracePath = "zorvexout.txt";

struct Options {
    std::string input;
    std::string output;
    std::string tracePath = kDefaultTracePath;
    bool trace = true;     // false with --no-trace: no file, and no trace text formatted
    bool quiet = false;    // no progress lines or node dumps on standard output
    bool summary = false;  // the summary also when standard error is not a terminal
    bool strict = false;   // any warning fails the run, and the output is not written
    int threads = 0;       // threads for the parallel stages; 0 leaves the default (ASE2BZM_THREADS or the cores)
    // How the input is read: by the importer when a format is set, else by the ASE parser. --from sets it,
    // or the input's extension; --from ase leaves it unset whatever the extension.
    std::optional<SceneFormat> importFormat;
    std::optional<UpAxis> up;  // --up: the imported scene's up axis, instead of its format's or file's
    double scale = 1;          // --scale: multiplies every imported coordinate
    // The batch form, `-o DIR INPUT...`: set when outputDir is not empty, and then input and output are unused.
    std::string outputDir;
    std::vector<std::string> inputs;
    std::string traceDir;   // empty: no traces
    bool failFast = false;  // no level starts after one has failed
    // The batch form decides each level's format from its own extension, as the other form does, unless --from
    // names one: these keep what --from said.
    std::optional<SceneFormat> fromFormat;
    bool fromAse = false;  // --from ase
};

struct CommandLine {
    Options options;
    std::optional<int> exitNow;  // set when the run ends here: help, version or an argument error
};

// Parses the arguments; help and version go to `out`, argument errors to `err`.
CommandLine parseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace ase2bzm
