// What the batch form shows on standard error: the levels' lines, and on a terminal a progress line under them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace ase2bzm {

// Not thread-safe: the batch form calls it under its own lock.
class BatchReport {
public:
    // `terminal`: `err` is a terminal the user watches, and gets the progress line.
    BatchReport(std::FILE* err, bool terminal, size_t levels) : err_(err), terminal_(terminal), levels_(levels) {}

    // The progress line, "[DONE/LEVELS] converting NAME...", cut to the terminal's row.
    void show(size_t done, const std::vector<std::string>& converting);
    // Whole lines of text, with the progress line taken away and drawn again under them.
    void lines(const std::string& text);
    // Takes the progress line away for good.
    void erase();

private:
    void draw();
    void takeAway();  // erases the row, keeping the line to draw again

    std::FILE* err_;
    bool terminal_;
    size_t levels_;
    std::string line_;    // the progress line, without the erase in front
    bool drawn_ = false;  // the terminal's last row holds it
};

}  // namespace ase2bzm
