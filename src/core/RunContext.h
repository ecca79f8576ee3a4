// Run-wide trace settings: the two trace streams and the verbose flag every layer writes through.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace ase2bzm {

class HeldTrace;
class TraceStore;
struct BuildStats;

struct RunContext {
    std::FILE* logFile = nullptr;  // "zorvexout.txt" while a conversion runs
    std::FILE* out = stdout;       // progress lines and node dumps
    bool verbose = true;           // set in every run; tests and tools may switch it off
    // Where notices for standard error go instead, while this context stands in for the run's on
    // a thread; null: straight to standard error.
    std::string* errText = nullptr;
    // Where held traces keep their bytes while a trace is written; without one, subtrees are not built in
    // pairs then.
    TraceStore* traceStore = nullptr;
    // The held trace `logFile` writes into, while this context stands in for the run's on a thread; null:
    // `logFile` is the run's trace.
    HeldTrace* heldTrace = nullptr;
    // The counters of the build this context's conversion makes; null: the process's (see buildStats()).
    BuildStats* stats = nullptr;
};

// The run's settings, or the context that stands in for them on the calling thread. The parallel loops hand the
// caller's context to every task, so that work of one conversion sees that conversion's context on any thread.
RunContext& run();

// Makes `context` what run() gives on this thread until the guard goes, then the one before:
// guards nest, and a thread that picks up other work while it waits sets and restores its own.
class ScopedRunContext {
public:
    explicit ScopedRunContext(RunContext& context);
    ~ScopedRunContext();
    ScopedRunContext(const ScopedRunContext&) = delete;
    ScopedRunContext& operator=(const ScopedRunContext&) = delete;

private:
    RunContext* saved_;
};

// Formatted trace to the log file; nothing when verbose is off or no log is open.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A fixed text to the log file or to standard output, under the same conditions: the formatted
// writers cost about a thousand instructions a call on an unbuffered stream, and the build and the
// conversion write a fixed line for every node.
void logText(std::string_view text);
void outText(std::string_view text);
// Formatted trace to standard output (the run's `out` stream); nothing when verbose is off.
void outf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A notice for standard error, kept in order with the trace of the work that raised it.
void errorText(const char* text);

}  // namespace ase2bzm
