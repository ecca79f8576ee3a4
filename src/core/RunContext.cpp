// Run-wide trace settings and the two trace writers.
#include "core/RunContext.h"

namespace ase2bzm {

RunContext& run() {
    static RunContext context;
    return context;
}

void logf(const char* format, ...) {
    RunContext& r = run();
    if (!r.verbose || r.logFile == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(r.logFile, format, args);
    va_end(args);
}

void outf(const char* format, ...) {
    RunContext& r = run();
    if (!r.verbose || r.out == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(r.out, format, args);
    va_end(args);
}

}  // namespace ase2bzm
