// The bzmdump command line: show a BZM file, or check it and list its problems.
#pragma once

#include <cstdio>

namespace ase2bzm::dump {

// Exit status of the tool.
enum ExitStatus : int {
    kExitOk = 0,           // shown, or checked without a problem
    kExitProblems = 1,     // --check found problems
    kExitBadFile = 2,      // the file cannot be opened or read as BZM
    kExitWriteFailed = 3,  // a view could not be written; no view file is left
    kExitUsage = 64,
};

int BzmDumpMain(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace ase2bzm::dump
