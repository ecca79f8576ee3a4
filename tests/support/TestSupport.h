// Test helpers: capture the log and standard-output traces of a piece of code as text.
#pragma once

#include <cstdio>
#include <string>

#include "core/RunContext.h"
#include "support/Files.h"

namespace ase2bzm::test {

// Redirects the run's log and `out` streams to temporary files while it lives.
class TraceCapture {
public:
    TraceCapture() : log_(std::tmpfile()), out_(std::tmpfile()) {
        RunContext& r = run();
        savedLog_ = r.logFile;
        savedOut_ = r.out;
        savedVerbose_ = r.verbose;
        r.logFile = log_;
        r.out = out_;
        r.verbose = true;
    }
    ~TraceCapture() {
        RunContext& r = run();
        r.logFile = savedLog_;
        r.out = savedOut_;
        r.verbose = savedVerbose_;
        std::fclose(log_);
        std::fclose(out_);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::string log() { return readAll(log_); }
    std::string out() { return readAll(out_); }

private:
    std::FILE* log_;
    std::FILE* out_;
    std::FILE* savedLog_;
    std::FILE* savedOut_;
    bool savedVerbose_;
};

}  // namespace ase2bzm::test
