// The progress line: phase, bar by the share of polygons placed, polygons per second.
#include "driver/Progress.h"

#include <string>

#include "bsp/BuildStats.h"

namespace ase2bzm {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);  // at most 10 redraws a second
constexpr int kBarWidth = 30;
constexpr const char* kBuildPhase = "building the tree";
constexpr const char* kConvertPhase = "converting";

}  // namespace

Progress::Progress(std::FILE* terminal, bool enabled) : terminal_(terminal) {
    if (enabled) thread_ = std::thread([this] { loop(); });
}

Progress::~Progress() { finish(); }

void Progress::phase(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    phase_ = name;
    const bool building = std::string(name) == kBuildPhase;
    if (building && !building_) buildStart_ = std::chrono::steady_clock::now();
    building_ = building;
}

void Progress::printAside(const std::function<void()>& print) {
    std::lock_guard<std::mutex> lock(mutex_);
    eraseLocked();
    print();
}

void Progress::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    eraseLocked();
}

void Progress::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, kRedrawInterval, [this] { return stop_; })) drawLocked();
}

void Progress::drawLocked() {
    if (phase_ == nullptr) return;
    const BuildStats& stats = buildStats();
    const int64_t placed = stats.placed.load(std::memory_order_relaxed);
    const int64_t pending = stats.pending.load(std::memory_order_relaxed);
    // The tree is converted right after the build, without a call of its own: the build is over when
    // nothing is pending any more.
    const bool built = building_ && pending == 0 && stats.nodes.load(std::memory_order_relaxed) > 0;
    std::string line = "\rase2bzm: ";
    line += built ? kConvertPhase : phase_;
    if (building_ && !built) {
        const double share = placed + pending > 0 ? static_cast<double>(placed) / static_cast<double>(placed + pending) : 0;
        const int filled = static_cast<int>(share * kBarWidth);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart_).count();
        char figures[96];
        std::snprintf(figures, sizeof figures, "] %3d%%  %.0f polygons/s", static_cast<int>(share * 100),
                      seconds > 0 ? static_cast<double>(placed) / seconds : 0.0);
        line += " [";
        line.append(static_cast<size_t>(filled), '#');
        line.append(static_cast<size_t>(kBarWidth - filled), '.');
        line += figures;
    }
    line += "\033[K";  // clears what a longer line before left on the right
    std::fputs(line.c_str(), terminal_);
    std::fflush(terminal_);
    drawn_ = true;
}

void Progress::eraseLocked() {
    if (!drawn_) return;
    std::fputs("\r\033[K", terminal_);
    std::fflush(terminal_);
    drawn_ = false;
}

}  // namespace ase2bzm
