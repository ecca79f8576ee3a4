// Test helper: pages opened in headless Chromium, their DOM after the scripts ran, and screenshots as pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ase2bzm::test {

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top

    const uint8_t* At(int x, int y) const { return rgb.data() + 3 * (static_cast<size_t>(y) * width + x); }
    // The share of pixels farther than `tolerance` in some channel from `colour`.
    double ShareOtherThan(const uint8_t colour[3], int tolerance) const;
    // The share of pixels that differ from the same pixel of `other` by more than `tolerance`.
    double ShareDifferentFrom(const Screenshot& other, int tolerance) const;
};

// Opens pages in a new, empty profile each time, with the options that keep Chromium off the network.
class HeadlessBrowser {
public:
    // Empty when Chromium can start here, else the reason for skipping (asked once per test program).
    static std::string Unavailable();

    // The DOM of the page at `html` with `#hash` once its scripts ran; empty when the browser failed.
    static std::string Dom(const std::filesystem::path& html, const std::string& hash);
    // A screenshot of the page in an 800 x 600 window; false when the browser made none.
    static bool Shot(const std::filesystem::path& html, const std::string& hash, Screenshot& picture);

    // The text of the page's #status element, with the DOM's escapes undone.
    static std::string StatusText(const std::string& dom);
};

}  // namespace ase2bzm::test
