// Run-wide trace settings, the per-thread stand-in for them and the trace writers.
#include "core/RunContext.h"

namespace ase2bzm {

namespace {
thread_local RunContext* standIn = nullptr;
}  // namespace

RunContext& run() {
    static RunContext context;
    return standIn != nullptr ? *standIn : context;
}

ScopedRunContext::ScopedRunContext(RunContext& context) : saved_(standIn) { standIn = &context; }

ScopedRunContext::~ScopedRunContext() { standIn = saved_; }

void logf(const char* format, ...) {
    RunContext& r = run();
    if (!r.verbose || r.logFile == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(r.logFile, format, args);
    va_end(args);
}

void logText(std::string_view text) {
    RunContext& r = run();
    if (!r.verbose || r.logFile == nullptr || text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), r.logFile);
}

void outText(std::string_view text) {
    RunContext& r = run();
    if (!r.verbose || r.out == nullptr || text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), r.out);
}

void outf(const char* format, ...) {
    RunContext& r = run();
    if (!r.verbose || r.out == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(r.out, format, args);
    va_end(args);
}

void errorText(const char* text) {
    RunContext& r = run();
    if (r.errText != nullptr)
        r.errText->append(text);
    else
        std::fputs(text, stderr);
}

}  // namespace ase2bzm
