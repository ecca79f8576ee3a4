// Run-wide trace settings, the per-thread stand-in for them and the trace writers.
#include "core/RunContext.h"

namespace ase2bzm {

namespace {
thread_local RunContext* standIn = nullptr;
// Room for every formatted trace line the build writes, its counters at their widest included.
constexpr size_t kLogLineBytes = 512;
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
    // Formatted here and written in one piece, as every other trace line is: the trace stream is unbuffered, and
    // vfprintf would hand it the line in several writes. Only a line longer than the buffer is printed directly.
    char line[kLogLineBytes];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    if (n >= 0 && static_cast<size_t>(n) < sizeof line)
        std::fwrite(line, 1, static_cast<size_t>(n), r.logFile);
    else
        std::vfprintf(r.logFile, format, again);
    va_end(again);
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
