// One level converted with state of its own: what the batch form and the library run, side by side if need be.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/Summary.h"
#include "import/SceneFormat.h"

namespace ase2bzm {

struct LevelJob {
    std::string input;                     // the file to read, or the name of the text in memory
    std::optional<std::string_view> text;  // the scene in memory instead of the file
    std::string output;                    // empty: the file's bytes go to LevelResult::bzm
    std::string tracePath;                 // empty: no trace
    std::FILE* dumps = nullptr;            // progress lines and node dumps; null: none
    bool strict = false;                   // a warning fails the level, and the output is not written
    // Read by the importer as this format when set, else as ASE; text in memory is always ASE.
    std::optional<SceneFormat> format;
    std::optional<UpAxis> up;  // the imported scene's up axis, instead of its format's or file's
    double scale = 1;          // multiplies every imported coordinate
};

struct LevelResult {
    int status = 0;      // what a single run's exit code would say: 0, -1 trace, -2 input, -3 output, -5 strict
    std::string reason;  // of a failure, naming the file: "cannot read 'a.ase': No such file or directory"
    RunFigures figures;  // of a success, for its summary line
    std::vector<std::string> warnings;  // what the scene held that could not be used
    std::string notices;                // what the build had for standard error, in order
    std::vector<unsigned char> bzm;     // the file, when there is no output path
};

// Reads, converts and writes one level; the BZM and the trace are byte for byte those of a single run of it.
// Prints nothing itself. Any number may run at once on different threads: each has its own trace, counters and
// notices, and they share only the thread pool.
LevelResult convertLevel(const LevelJob& job);

}  // namespace ase2bzm
