// The batch form's lines and progress line; a redraw erases the row first, so a shorter line leaves nothing behind.
#include "driver/BatchReport.h"

#include <sys/ioctl.h>

namespace ase2bzm {

namespace {

constexpr const char* kEraseRow = "\r\033[K";

// The terminal's columns, or 0 when they cannot be told.
size_t columnsOf(std::FILE* terminal) {
    struct winsize size {};
    return ::ioctl(::fileno(terminal), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace

void BatchReport::show(size_t done, const std::vector<std::string>& converting) {
    if (!terminal_) return;
    line_.assign(1, '[');
    line_.append(std::to_string(done)).append("/").append(std::to_string(levels_)).append("] converting");
    for (const std::string& name : converting) line_.append(" ").append(name);
    draw();
}

void BatchReport::lines(const std::string& text) {
    const bool shown = drawn_;
    takeAway();
    std::fputs(text.c_str(), err_);
    if (shown) draw();
}

void BatchReport::erase() {
    takeAway();
    line_.clear();
}

void BatchReport::takeAway() {
    if (!drawn_) return;
    std::fputs(kEraseRow, err_);
    drawn_ = false;
}

void BatchReport::draw() {
    if (!terminal_) return;
    // A line as wide as the row would wrap, and the next erase would leave the wrapped part standing.
    std::string shown = kEraseRow;
    shown.append(line_);
    if (const size_t width = columnsOf(err_); width > 1 && line_.size() >= width)
        shown.resize(shown.size() - line_.size() + width - 1);
    std::fputs(shown.c_str(), err_);
    std::fflush(err_);
    drawn_ = true;
}

}  // namespace ase2bzm
