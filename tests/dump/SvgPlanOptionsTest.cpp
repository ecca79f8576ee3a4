// bzmdump --svg's reading aids: the palette, shading by nearness, sections, both faces, colours by the
// tree, and the merged drawing that keeps large plans small.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "dump/BzmFile.h"
#include "dump/Level.h"
#include "dump/Palette.h"
#include "dump/SvgPlan.h"
#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

using Bytes = std::vector<unsigned char>;

// CIELAB of an sRGB colour (D65 white), for distances as the eye sees them.
std::array<double, 3> Lab(const dump::Rgb& c) {
    double linear[3];
    for (int k = 0; k < 3; ++k) {
        const double v = c[static_cast<size_t>(k)] / 255.0;
        linear[k] = v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
    }
    const double x = (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047;
    const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
    const double z = (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(SvgPalette, FirstTwelveColoursAreWellApart) {
    // CIE76 distance 30 is far past "clearly different"; the old hashed greens were within 10 of each other.
    for (size_t i = 0; i < 12; ++i)
        for (size_t j = i + 1; j < 12; ++j) {
            const auto a = Lab(dump::PaletteColour(i)), b = Lab(dump::PaletteColour(j));
            const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            EXPECT_GT(distance, 30) << i << " and " << j;
        }
    // Past the fixed ones the colours keep coming, and differ from their neighbours.
    EXPECT_NE(dump::PaletteColour(24), dump::PaletteColour(25));
}

using Triangle = std::array<std::array<float, 3>, 3>;

// Triangles of one texture, each under its own Node5, in the order given.
BzmBuilder Triangles(const std::vector<Triangle>& triangles) {
    BzmBuilder b;
    b.strings = {"floor"};
    std::vector<int32_t> polygons{4, static_cast<int32_t>(triangles.size())};
    for (const Triangle& t : triangles) {
        const auto v = static_cast<int32_t>(b.vertices.size());
        for (const auto& p : t) b.vertices.push_back({{0, p[0], p[1], p[2]}});
        const int32_t polygon = b.Add({0x81F, 0, 0xFF0000FF, 3, 0, 0, 0, 0, 0, 0, v, v + 1, v + 2});
        polygons.push_back(b.Add({5, polygon, 5, 0, 3}));
    }
    b.root = b.Add(polygons);
    return b;
}

// Horizontal triangles over the unit square at the heights given, facing up.
BzmBuilder Storeys(const std::vector<float>& heights) {
    std::vector<Triangle> triangles;
    for (const float z : heights) triangles.push_back(Triangle{{{0, 0, z}, {1, 0, z}, {1, 1, z}}});
    return Triangles(triangles);
}

class SvgOptions : public ViewTest {
protected:
    std::string Plan(const Bytes& bytes, const std::string& options) {
        const RunResult r = Run(bytes, "--svg p.svg " + options);
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir_.path() / "p.svg");
    }
};

std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

TEST_F(SvgOptions, TopViewShadesByHeight) {
    // Heights 0, 1 and 2 over the range 0 to 2: eighths 0, 4 and the top one (2 is the range's end).
    const std::string svg = Plan(Storeys({0, 1, 2}).Bytes(), "");
    EXPECT_EQ(Matches(svg, "<polygon class=\"([^\"]*)\""), (std::vector<std::string>{"t0s0", "t0s4", "t0s7"}));
    // #e6a23c scaled by 0.8 is (184, 129.6, 48); lightened by 0.2 of the way to white, (235, 180.6, 99).
    EXPECT_NE(svg.find(".t0s0{fill:#b88230}"), std::string::npos);
    EXPECT_NE(svg.find(".t0s7{fill:#ebb563}"), std::string::npos);
    // The legend shows the texture's own colour.
    EXPECT_NE(svg.find(".t0{fill:#e6a23c}"), std::string::npos);
    EXPECT_NE(svg.find("<rect class=\"t0\""), std::string::npos);
}

TEST_F(SvgOptions, CutShowsOnlyWhatLiesBehindIt) {
    const Bytes level = ViewLevel().Bytes();
    // At z = 2 the wall D, (0,0,0) (2,0,0) (0,0,3), loses its top: its slanted edge crosses z = 2 at x = 2/3,
    // 52 + 2/3 * 317.33 = 263.56 across. Its mean z is then 1 (0, 0, 2, 2): still the second eighth.
    // The segment from z = 3 to 5 is gone, the floor and the cube stay.
    const std::string cut = Plan(level, "--cut 2");
    EXPECT_EQ(Matches(cut, "<polygon class=\"([^\"]*)\""), (std::vector<std::string>{"t0s0", "t0s0", "t0s1 edge"}));
    EXPECT_NE(cut.find("points=\"52.00,750.67 686.67,750.67 263.56,750.67 52.00,750.67\""), std::string::npos);
    EXPECT_EQ(cut.find("<line x1="), std::string::npos);
    EXPECT_NE(cut.find("<title>collision volume 0</title>"), std::string::npos);
    EXPECT_NE(cut.find("cut: z \xE2\x89\xA4 2.00"), std::string::npos);
    // The frame stays the whole level's, so that sections line up.
    EXPECT_EQ(Matches(cut, "<svg [^>]*width=\"([0-9.]+)\""), Matches(Plan(level, ""), "<svg [^>]*width=\"([0-9.]+)\""));
    // Below everything nothing is left; from the front, y >= 0.5 leaves out the wall at y = 0 only.
    EXPECT_TRUE(Matches(Plan(level, "--cut -1"), "<polygon class=\"([^\"]*)\"").empty());
    const std::vector<std::string> front =
        Matches(Plan(level, "--view front --cut-y 0.5"), "<polygon class=\"([^\"]*)\"");
    EXPECT_EQ(front.size(), 3u);
    for (const std::string& c : front) EXPECT_NE(c.find("edge"), std::string::npos) << c;
}

TEST_F(SvgOptions, FrontAndSideViewsDrawBothFacesUnlessCulled) {
    // Two upright triangles: at y = 0 facing -y, towards the front view's viewer; at y = 1 facing +y, away.
    const Bytes walls =
        Triangles({Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, Triangle{{{0, 1, 0}, {0, 1, 1}, {1, 1, 0}}}}).Bytes();
    const std::string polygon = "<polygon class=\"([^\"]*)\"";
    // Nearness -y from -1 to 0: the far one in the lowest eighth, the near one at the range's end.
    EXPECT_EQ(Matches(Plan(walls, "--view front"), polygon), (std::vector<std::string>{"t0s0", "t0s7"}));
    EXPECT_EQ(Matches(Plan(walls, "--view front --cull"), polygon), (std::vector<std::string>{"t0s7"}));
    // From the top both stand on edge, drawn as outlines with --cull or without.
    EXPECT_EQ(Matches(Plan(walls, "--cull"), polygon).size(), 2u);
}

TEST_F(SvgOptions, ColourByDepthAndLeaf) {
    const Bytes level = ViewLevel().Bytes();
    // Depths 1 and 3 of a tree 3 deep: ramp steps 1 and 3 of 0..3, blue at 0 to red at 3.
    const std::string depth = Plan(level, "--color-by depth");
    EXPECT_EQ(Matches(depth, "<polygon class=\"(d[0-9]+)s"), (std::vector<std::string>{"d1", "d1", "d3"}));
    EXPECT_NE(depth.find(".d3{fill:#ec1313}"), std::string::npos);  // hue 0, saturation .85, lightness .5
    EXPECT_NE(depth.find(">depth 1 (3)</text>"), std::string::npos);
    EXPECT_NE(depth.find(">BSP depth (polygons)</text>"), std::string::npos);
    // Leaves: the Node8's slot b (the floor) is met first, then its slot c (the underside, culled), then
    // the Node6 of the wall.
    const std::string leaf = Plan(level, "--color-by leaf");
    EXPECT_EQ(Matches(leaf, "<polygon class=\"(l[0-9]+)s"), (std::vector<std::string>{"l0", "l0", "l2"}));
    EXPECT_NE(leaf.find(">3 leaves, 3 colours in turn</text>"), std::string::npos);
}

// A terrain of n x n cells, two triangles each, heights rolling, one texture.
Bytes Terrain(int n) {
    BzmBuilder b;
    b.strings = {"grass"};
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            b.vertices.push_back({{0, static_cast<float>(x), static_cast<float>(y),
                                   static_cast<float>(3 * std::sin(x * 0.05) * std::cos(y * 0.07))}});
    std::vector<int32_t> polygons{4, 2 * n * n};
    const auto at = [&](int x, int y) { return y * (n + 1) + x; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            polygons.push_back(b.Add({0x81F, 0, -1, 3, 0, 0, 0, 0, 0, 0, at(x, y), at(x + 1, y), at(x + 1, y + 1)}));
            polygons.push_back(b.Add({0x81F, 0, -1, 3, 0, 0, 0, 0, 0, 0, at(x, y), at(x + 1, y + 1), at(x, y + 1)}));
        }
    const int32_t all = b.Add(polygons);
    b.root = b.Add({5, all, 5, 0, 3});
    return b.Bytes();
}

TEST(SvgMerged, LargePlansStaySmallAndKeepTheirColours) {
    const int n = 230;  // 105800 triangles, past the bound
    ASSERT_GT(2u * n * n, dump::kPlanMergeAbove);
    dump::BzmFile file = dump::LoadBzm("t.bzm", Terrain(n));
    ASSERT_FALSE(file.Fatal());
    const dump::Level level = dump::GatherLevel(file);
    std::vector<std::string> notes;
    dump::PlanOptions options;
    const std::string merged = dump::SvgPlan(file, level, options, notes);
    options.mergeAbove = SIZE_MAX;
    const std::string each = dump::SvgPlan(file, level, options, notes);
    // One element per polygon: about 70 bytes each. Merged: the shade areas of the relief.
    EXPECT_GT(each.size(), 7000000u);
    EXPECT_LT(merged.size(), each.size() / 8);
    EXPECT_EQ(merged.find("<polygon class=\"t"), std::string::npos);
    EXPECT_NE(merged.find("merged at pixel size"), std::string::npos);
    // The terrain fills its square picture: 230 units at (1000 - 48) / 230 px a unit, 952 x 952 pixels,
    // all of it covered by the merged rectangles of the shades.
    long long area = 0;
    const std::regex rect("M([0-9]+) ([0-9]+)h([0-9]+)v([0-9]+)h-[0-9]+z");
    for (auto it = std::sregex_iterator(merged.begin(), merged.end(), rect); it != std::sregex_iterator(); ++it)
        area += std::stoll((*it)[3].str()) * std::stoll((*it)[4].str());
    EXPECT_NEAR(static_cast<double>(area), 952.0 * 952.0, 952.0 * 4);
    // Every shade of the relief is there.
    for (int s = 0; s < 8; ++s)
        EXPECT_NE(merged.find("<path class=\"t0s" + std::to_string(s) + "\""), std::string::npos) << s;
}

}  // namespace
}  // namespace ase2bzm::test
