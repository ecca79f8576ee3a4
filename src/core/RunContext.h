// Run-wide trace settings: the two trace streams and the verbose flag every layer writes through.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace ase2bzm {

struct RunContext {
    std::FILE* logFile = nullptr;  // "zorvexout.txt" while a conversion runs
    std::FILE* out = stdout;       // progress lines and node dumps
    bool verbose = true;           // set in every run; tests and tools may switch it off
};

RunContext& run();

// Formatted trace to the log file; nothing when verbose is off or no log is open.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formatted trace to standard output (the run's `out` stream); nothing when verbose is off.
void outf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ase2bzm
