// bzmdump --svg: what the plan draws and in which order, stable colours, and a real renderer that accepts it.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

using Bytes = std::vector<unsigned char>;

class SvgView : public ViewTest {
protected:
    // The plan of `bytes` seen from `view` (the default when empty).
    std::string Plan(const Bytes& bytes, const std::string& view) {
        const RunResult r = Run(bytes, "--svg p.svg" + (view.empty() ? "" : " --view " + view));
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(dir_.path() / "p.svg");
    }
};

// The polygon elements of the plan in drawing order, as "CLASS|POINTS".
std::vector<std::string> Polygons(const std::string& svg) {
    std::vector<std::string> found;
    const std::regex polygon("<polygon class=\"([^\"]*)\"(?: style=\"[^\"]*\")? points=\"([^\"]*)\"/>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polygon); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str() + "|" + (*it)[2].str());
    return found;
}

std::string Fill(const std::string& svg, int texture) {
    std::smatch m;
    const std::regex fill("\\.t" + std::to_string(texture) + "\\{fill:(#[0-9a-f]{6})\\}");
    return std::regex_search(svg, m, fill) ? m[1].str() : "";
}

TEST_F(SvgView, TopViewDrawsFloorsFarthestFirstAndWallsEdgeOn) {
    const RunResult r = Run(ViewLevel().Bytes(), "--svg p.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "bzmdump: f.bzm: collision volume 1: its planes enclose an unbounded region; left out\n");
    const std::string svg = readFile(dir_.path() / "p.svg");
    // Seen from above, x right and y up: u spans 0..2, w spans -1..2 (vertex 5 has y = -1). The scale
    // fits 3 units into 1000 - 2 * 24 pixels: 317.33 per unit; the picture is 682.67 wide, so the level
    // starts at 28 + 24 = 52 across and at 28 + 64 + 24 = 116 down, where y = 2 lies.
    // The quad C faces down and is left out; the wall D stands on edge and comes last (its mean z is 1).
    // Shades split z from 0 to 5 into eighths: the floor is in the lowest, the wall's mean 1 in the second.
    EXPECT_EQ(Polygons(svg), (std::vector<std::string>{
                                 "t0s0|52.00,750.67 686.67,750.67 686.67,116.00",
                                 "t0s0|52.00,750.67 686.67,116.00 52.00,116.00",
                                 "t0s1 edge|52.00,750.67 686.67,750.67 52.00,750.67",
                             }));
    // Line segments and collision outlines come after every polygon, so they are drawn on top.
    const size_t lastPolygon = svg.rfind("<polygon class=\"t");
    const size_t line = svg.find("<g class=\"line\">");
    const size_t volume = svg.find("<g class=\"volume\">");
    ASSERT_NE(line, std::string::npos);
    ASSERT_NE(volume, std::string::npos);
    EXPECT_LT(lastPolygon, line);
    EXPECT_LT(line, volume);
    // The segment from (0, 0, 3) to (1, -1, 5); the unit cube's outline from above is its square.
    EXPECT_NE(svg.find("<line x1=\"52.00\" y1=\"750.67\" x2=\"369.33\" y2=\"1068.00\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<polygon points=\"52.00,433.33 369.33,433.33 369.33,750.67 52.00,750.67\">"
                       "<title>collision volume 0</title></polygon>"),
              std::string::npos);
    for (const char* text :
         {">f.bzm</text>", ">stone (3)</text>", ">wood (1)</text>", ">line segments (1)</text>",
          ">collision volumes (1)</text>", "top view, looking down \xE2\x88\x92z", ">0.5 units</text>"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
}

TEST_F(SvgView, FrontViewSortsByDistanceAlongY) {
    // Looking along +y, x right and z up: the floor triangles and the quad stand on edge; the wall D
    // faces -y, towards the viewer. Mean y: B 4/3, C 1, A 2/3, D 0; the farthest comes first. Nearness
    // (-y) runs from -2 to 1: B is 2/3 of the way into its eighths' second, C in the third, A the fourth,
    // D in the sixth.
    const std::vector<std::string> polygons = Polygons(Plan(ViewLevel().Bytes(), "front"));
    ASSERT_EQ(polygons.size(), 4u);
    const std::vector<std::string> classes{"t0s1 edge", "t1s2 edge", "t0s3 edge", "t0s5"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(polygons[i].substr(0, polygons[i].find('|')), classes[i]) << i;
    // The side view looks along -x, y right: D (x from 0 to 2) stands on edge, the floor too.
    for (const std::string& p : Polygons(Plan(ViewLevel().Bytes(), "side")))
        EXPECT_NE(p.find("edge|"), std::string::npos) << p;
}

TEST_F(SvgView, ColoursGoByFirstUseOfTheTextures) {
    const std::string first = Plan(ViewLevel().Bytes(), "");
    // The same level with the two textures swapped: "wood" is now met first. The string ids of the
    // Node5 records at PRIM offsets 88, 160, 260 and 332 lie 12 bytes in; PRIM data starts at 292.
    Bytes swapped = ViewLevel().Bytes();
    for (size_t at : {88, 160, 332}) BzmBuilder::Patch(swapped, 292 + at + 12, 6);
    BzmBuilder::Patch(swapped, 292 + 260 + 12, 0);
    const std::string second = Plan(swapped, "");
    ASSERT_FALSE(Fill(first, 0).empty());
    EXPECT_NE(Fill(first, 0), Fill(first, 1));
    // The first texture met takes the palette's first colour, whatever its name.
    EXPECT_EQ(Fill(first, 0), "#e6a23c");
    EXPECT_EQ(Fill(second, 0), Fill(first, 0)) << "wood, now first";
    EXPECT_EQ(Fill(second, 1), Fill(first, 1)) << "stone, now second";
    EXPECT_NE(second.find(">wood (3)</text>"), std::string::npos);
}

TEST_F(SvgView, FilesWithoutTreeOrVolumesStillMakeAPlan) {
    BzmBuilder none = BrickTriangle();
    none.root = -1;
    none.prim.clear();
    const std::string svg = Plan(none.Bytes(), "");
    EXPECT_TRUE(Polygons(svg).empty());
    EXPECT_EQ(svg.find("<g class=\"volume\">"), std::string::npos);
    EXPECT_NE(svg.find("0 polygons"), std::string::npos);

    BzmBuilder empty;
    empty.order = "PRIM";
    EXPECT_NE(Plan(empty.Bytes(), "").find(">no vertices: nothing to draw</text>"), std::string::npos);
}

// Width and height of a PNG from its IHDR chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    const auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

TEST_F(SvgView, RendererAcceptsEveryView) {
    const RunResult probe = runProgram({"rsvg-convert", "--version"}, dir_.path());
    if (probe.status != 0) GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    for (const char* view : {"top", "front", "side"}) {
        SCOPED_TRACE(view);
        const std::string svg = Plan(ViewLevel().Bytes(), view);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, std::regex("<svg [^>]*width=\"([0-9.]+)\" height=\"([0-9.]+)\"")));
        const RunResult r = runProgram({"rsvg-convert", "p.svg", "-o", "p.png"}, dir_.path());
        // A renderer error is a failure; a warning (a font setup, say) is not the plan's fault.
        ASSERT_EQ(r.status, 0) << r.err;
        const auto [width, height] = PngSize(readFile(dir_.path() / "p.png"));
        EXPECT_EQ(width, static_cast<uint32_t>(std::ceil(std::stod(m[1].str()))));
        EXPECT_EQ(height, static_cast<uint32_t>(std::ceil(std::stod(m[2].str()))));
    }
}

}  // namespace
}  // namespace ase2bzm::test
