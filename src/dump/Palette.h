// The colours of the views: textures by order of first use, BSP depths on a ramp, leaves by number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ase2bzm::dump {

using Rgb = std::array<uint8_t, 3>;

// The colour of the n-th texture a view meets. The first 24 are picked apart from each other in
// CIELAB (no two of the first 12 closer than 38); beyond them the hues go round by the golden angle.
Rgb PaletteColour(size_t n);
// From blue at depth 0 through green to red at `maxDepth`.
Rgb DepthColour(int depth, int maxDepth);
// Colours of neighbouring numbers far apart in hue, in three lightnesses.
Rgb LeafColour(size_t leaf);
// #rrggbb; `scale` below 1 darkens towards black (0: black), above 1 lightens towards white (2: white).
std::string HexColour(const Rgb& colour, double scale = 1);

}  // namespace ase2bzm::dump
