// The progress line: phase, bar by the share of polygons placed, nodes and polygons so far, time since the start.
#include "driver/Progress.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace ase2bzm {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);  // at most 10 redraws a second
// The bar's widths, from a wide terminal's to the narrowest worth its room.
constexpr int kBarWidth = 30;
constexpr int kMidBarWidth = 20;
constexpr int kMinBarWidth = 10;
// For a terminal that does not say how wide it is.
constexpr int kDefaultColumns = 80;

// The phases in the order a run goes through them.
constexpr const char* kPhases[] = {"reading", "building the tree", "converting", "writing"};
constexpr int kBuildPhase = 1;
constexpr int kConvertPhase = 2;

int phaseIndex(const char* name) {
    for (int i = 0; i < static_cast<int>(std::size(kPhases)); ++i)
        if (std::strcmp(kPhases[i], name) == 0) return i;
    return -1;
}

std::string formatted(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Asked at every redraw, so that a resized terminal (SIGWINCH) is followed from the next redraw on without a
// handler of its own.
int columnsOf(std::FILE* terminal) {
    winsize size{};
    if (::ioctl(::fileno(terminal), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultColumns;
    return size.ws_col;
}

// Two descriptors on one terminal device.
bool sameTerminal(int a, int b) {
    struct stat first {};
    struct stat second {};
    return ::isatty(a) == 1 && ::isatty(b) == 1 && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

}  // namespace

std::string progressLine(const ProgressView& view, int columns) {
    const size_t room = columns > 1 ? static_cast<size_t>(columns - 1) : 0;
    std::string head = "ase2bzm: ";
    head += view.phase;
    const bool building = view.share >= 0;
    const double share = std::clamp(view.share, 0.0, 1.0);
    const std::string percent = formatted(" %3d%%", static_cast<int>(share * 100));
    const std::string nodes = formatted("  %lld nodes", static_cast<long long>(view.nodes));
    const std::string placed = formatted("  %lld polygons", static_cast<long long>(view.placed));
    const std::string time = formatted("  %.1f s", view.seconds);
    // From the fullest line to the barest; the first that fits is drawn. Each keeps its bar's width, so that the
    // bar does not change size as the counts grow a digit.
    struct Choice {
        int bar;  // 0: no bar
        bool percent, nodes, placed;
    };
    constexpr Choice kBuilding[] = {{kBarWidth, true, true, true},
                                    {kMidBarWidth, true, true, false},
                                    {kMinBarWidth, true, false, false},
                                    {0, true, false, false},
                                    {0, false, false, false}};
    constexpr Choice kOther[] = {{0, false, false, false}};
    for (const Choice& c : building ? std::span<const Choice>(kBuilding) : std::span<const Choice>(kOther)) {
        std::string line = head;
        if (c.bar > 0) {
            const auto width = static_cast<size_t>(c.bar);
            const auto filled = static_cast<size_t>(share * static_cast<double>(width));
            line += " [";
            line.append(filled, '#');
            line.append(width - filled, '.');
            line += ']';
        }
        if (c.percent) line += percent;
        if (c.nodes) line += nodes;
        if (c.placed) line += placed;
        line += time;
        if (line.size() <= room) return line;
    }
    // A terminal too narrow even for that keeps the phase and the time, and then what fits of the phase.
    std::string bare = view.phase + time;
    if (bare.size() > room) bare = view.phase;
    bare.resize(std::min(bare.size(), room));
    return bare;
}

Progress::Progress(std::FILE* terminal, bool enabled, BuildCountsReader counts)
    : terminal_(terminal), counts_(std::move(counts)), start_(std::chrono::steady_clock::now()) {
    if (enabled && !sameTerminal(::fileno(terminal), STDOUT_FILENO)) thread_ = std::thread([this] { loop(); });
}

Progress::~Progress() { finish(); }

void Progress::phase(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    phase_ = std::max(phase_, phaseIndex(name));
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
    if (phase_ < 0) return;
    ProgressView view;
    if (phase_ == kBuildPhase) {
        const BuildCounts counts = counts_();
        // The tree is converted right after the build, within the same call.
        if (counts.done) {
            phase_ = kConvertPhase;
        } else {
            // Splits add polygons to place, so the share can fall; the bar holds where it was until it rises again.
            const int64_t total = counts.placed + counts.pending;
            const double share = total > 0 ? static_cast<double>(counts.placed) / static_cast<double>(total) : 0;
            shownShare_ = std::max(shownShare_, share);
            view.share = shownShare_;
            view.nodes = counts.nodes;
            view.placed = counts.placed;
        }
    }
    view.phase = kPhases[phase_];
    view.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // The "\033[K" clears what a longer line before left on the right.
    std::fputc('\r', terminal_);
    std::fputs(progressLine(view, columnsOf(terminal_)).c_str(), terminal_);
    std::fputs("\033[K", terminal_);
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
