// Fixed and generated colours for textures, depths and leaves.
#include "dump/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ase2bzm::dump {

namespace {

// Chosen one after another, each the farthest in CIELAB from those before it and from white and black,
// among hues of middle lightness (fills must leave thin dark outlines and black text readable).
constexpr std::array<uint32_t, 24> kPalette = {0xe6a23c, 0x2f2fda, 0x2fda2f, 0xda2f85, 0x4778c2, 0x20b689,
                                               0xb62f20, 0xccea86, 0xda2fda, 0xdb94b0, 0x5ac7e2, 0xcc86ea,
                                               0x5636a1, 0x4ba136, 0xdada2f, 0xcf946e, 0xa1364b, 0xa13696,
                                               0xa1a136, 0x86ead6, 0x96da2f, 0xdbcd94, 0x3681a1, 0x5ae283};

// Hue is in turns, so 0.5 is halfway round; saturation and lightness run from 0 to 1. The hue's
// sixth of the circle decides which channels get `c` and `x`: hue 0.5 at full saturation and
// lightness 0.5 gives h = 3, x = c = 1, hence 0, 255, 255.
Rgb FromHsl(double hue, double saturation, double lightness) {
    const double c = (1 - std::fabs(2 * lightness - 1)) * saturation;
    const double h = std::fmod(hue, 1.0) * 6;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
        r = c, g = x;
    else if (h < 2)
        r = x, g = c;
    else if (h < 3)
        g = c, b = x;
    else if (h < 4)
        g = x, b = c;
    else if (h < 5)
        r = x, b = c;
    else
        r = c, b = x;
    // Shifts the channels so that the largest and smallest average to the lightness.
    const double m = lightness - c / 2;
    const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return Rgb{byte(r + m), byte(g + m), byte(b + m)};
}

// Consecutive multiples, taken modulo 1, lie about 0.38 of a turn apart.
constexpr double kGoldenTurn = 0.6180339887498949;

}  // namespace

Rgb PaletteColour(size_t n) {
    if (n < kPalette.size()) {
        const uint32_t rgb = kPalette[n];
        return Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
    }
    // Colour 24 restarts at k = 0 with hue 0.13; the lightness cycles through 0.45, 0.55 and 0.65.
    const size_t k = n - kPalette.size();
    return FromHsl(std::fmod(0.13 + static_cast<double>(k) * kGoldenTurn, 1.0), 0.6,
                   0.45 + 0.1 * static_cast<double>(k % 3));
}

Rgb DepthColour(int depth, int maxDepth) {
    // A tree without depth gets blue instead of a division by zero.
    const double x = maxDepth > 0 ? std::clamp(static_cast<double>(depth) / maxDepth, 0.0, 1.0) : 0.0;
    // Hue falls from 2/3 (blue) to 0 (red), passing 1/3 (green) at half depth.
    return FromHsl((1 - x) * 2 / 3, 0.85, 0.5);
}

Rgb LeafColour(size_t leaf) {
    static constexpr double kLightness[3] = {0.5, 0.38, 0.64};
    return FromHsl(std::fmod(static_cast<double>(leaf) * kGoldenTurn, 1.0), 0.65, kLightness[leaf % 3]);
}

std::string HexColour(const Rgb& colour, double scale) {
    // Holds `#`, six digits and the terminator snprintf writes.
    char text[8];
    int at = 0;
    text[at++] = '#';
    for (const uint8_t channel : colour) {
        double c = channel;
        // Channel 100 becomes 50 at scale 0.5, and 177.5 at scale 1.5, which rounds to 178.
        c = scale >= 1 ? c + (255 - c) * std::min(scale - 1, 1.0) : c * std::max(scale, 0.0);
        at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "%02x",
                            static_cast<unsigned>(std::lround(std::clamp(c, 0.0, 255.0))));
    }
    return std::string(text, 7);
}

}  // namespace ase2bzm::dump
