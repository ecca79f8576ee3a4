// The converter's command line: options, the two paths, and what --help and --version print.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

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
};

struct CommandLine {
    Options options;
    std::optional<int> exitNow;  // set when the run ends here: help, version or an argument error
};

// Parses the arguments; help and version go to `out`, argument errors to `err`.
CommandLine parseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace ase2bzm
