// The 3D view's page, opened in headless Chromium: ready without errors or fetches, the level on screen,
// textures, the BSP path of a picked polygon, and toggles that change the picture.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "dump/HeadlessBrowser.h"
#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

using Bytes = std::vector<unsigned char>;
using json = nlohmann::json;

// The page's background, #1e2227.
constexpr uint8_t kBackground[3] = {0x1e, 0x22, 0x27};

class HtmlView : public ViewTest {
protected:
    void SetUp() override {
        if (const std::string reason = HeadlessBrowser::Unavailable(); !reason.empty()) GTEST_SKIP() << reason;
    }

    // Writes v.html from the fixture level with `options`; the run must succeed.
    fs::path Page(const std::string& options = "") {
        const RunResult r = Run(ViewLevel().Bytes(), "--html v.html " + options);
        EXPECT_EQ(r.status, 0) << r.err;
        stderr_ = r.err;
        return dir_.path() / "v.html";
    }

    json Status(const fs::path& page, const std::string& hash) {
        const std::string text = HeadlessBrowser::StatusText(HeadlessBrowser::Dom(page, hash));
        json status = json::parse(text, nullptr, false);
        EXPECT_FALSE(status.is_discarded()) << "no status in the page: '" << text << "'";
        return status;
    }

    Screenshot Shot(const fs::path& page, const std::string& hash) {
        Screenshot picture;
        EXPECT_TRUE(HeadlessBrowser::Shot(page, hash, picture)) << hash;
        return picture;
    }

    std::string stderr_;
};

// A 2 x 2 uncompressed true-colour TGA of one colour, bottom row first, pixels as blue, green, red.
std::string SolidTga(uint8_t r, uint8_t g, uint8_t b) {
    std::string tga(18, '\0');
    tga[2] = 2;    // uncompressed true colour
    tga[12] = 2;   // width 2
    tga[14] = 2;   // height 2
    tga[16] = 24;  // bits a pixel
    for (int i = 0; i < 4; ++i) tga += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    return tga;
}

TEST_F(HtmlView, PageIsReadyWithoutErrorsAndFetchesNothing) {
    const fs::path page = Page();
    EXPECT_EQ(Files(), (std::set<std::string>{"f.bzm", "v.html"}));
    const json status = Status(page, "");
    EXPECT_EQ(status.value("ready", false), true) << status.dump();
    EXPECT_EQ(status["errors"], json::array()) << status.dump();
    EXPECT_EQ(status["external"], 0);
    // Floor A and B one triangle each, the underside quad two, the wall one.
    EXPECT_EQ(status["triangles"], 5);
    // Polygon groups: the Node8's slots b and c, the Node6's slot a.
    EXPECT_EQ(status["leaves"], 3);
    // The scripts are carried as base64, whose digits hold no ':'; nothing else names an address.
    const std::string text = readFile(page);
    EXPECT_EQ(text.find("http:"), std::string::npos);
    EXPECT_EQ(text.find("https:"), std::string::npos);
    EXPECT_NE(text.find("default-src 'none'"), std::string::npos);
}

TEST_F(HtmlView, TopViewShowsTheFloorInItsColour) {
    // The top camera looks down at the middle of the level's box, (1, 0.5): on floor triangle A, "stone",
    // which faces the camera and the light from the eye, so it shows its own colour.
    fs::create_directory(dir_.path() / "tex");
    writeFile(dir_.path() / "tex" / "Stone.TGA", SolidTga(200, 60, 40));
    const struct {
        const char* options;
        const char* hash;
        uint8_t colour[3];
    } cases[] = {
        {"", "view=top&hud=0", {0xe6, 0xa2, 0x3c}},           // the first texture's palette colour
        {"--textures tex", "view=top&hud=0", {200, 60, 40}},  // the picture, found whatever the case
        {"--textures tex", "view=top&hud=0&textures=0", {0xe6, 0xa2, 0x3c}},
        // Depth 1 of 3: hue (1 - 1/3) * 240 = 160 degrees at saturation 0.85, lightness 0.5.
        {"--color-by depth", "view=top&hud=0", {19, 236, 164}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " #" + c.hash);
        const Screenshot shot = Shot(Page(c.options), c.hash);
        ASSERT_EQ(shot.width, 800);
        const uint8_t* centre = shot.At(400, 300);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], c.colour[k], 6) << "channel " << k;
        // The floor is 2 x 2 of a box about 6.2 across its diagonal: a few percent of the picture.
        EXPECT_GT(shot.ShareOtherThan(kBackground, 8), 0.03);
    }
}

TEST_F(HtmlView, MissingPicturesAreListedInThePageAndOnStandardError) {
    fs::create_directory(dir_.path() / "tex");
    writeFile(dir_.path() / "tex" / "stone.tga", SolidTga(200, 60, 40));
    writeFile(dir_.path() / "tex" / "wood.txt", std::string("not a picture"));
    const fs::path page = Page("--textures tex");
    EXPECT_EQ(stderr_.find("bzmdump: f.bzm: texture 'stone'"), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("bzmdump: f.bzm: texture 'wood': no picture file in 'tex'\n"), std::string::npos) << stderr_;
    const std::string dom = HeadlessBrowser::Dom(page, "");
    EXPECT_NE(dom.find("No file in tex for: wood<"), std::string::npos);
}

TEST_F(HtmlView, PickShowsThePathOfTheTreeDownToThePolygon) {
    const fs::path page = Page("--color-by depth");
    // Seen from the front only the wall faces the camera; at the deepest depth it is the ramp's red.
    const Screenshot front = Shot(page, "view=front&hud=0");
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < front.height; ++y)
        for (int x = 0; x < front.width; ++x)
            if (const uint8_t* p = front.At(x, y); p[0] > 180 && p[1] < 60 && p[2] < 60) sx += x, sy += y, ++n;
    ASSERT_GT(n, 500) << "the wall is not on screen";
    const std::string wallAt =
        std::to_string(static_cast<int>(sx / n)) + "," + std::to_string(static_cast<int>(sy / n));
    const json plane0 = json::array({0, 0, 1, 0});
    const struct {
        std::string hash;
        json path;  // depth, plane, type, slot of each plane node from the root down
    } cases[] = {
        {"view=front&pick=" + wallAt,
         json::array({{{"depth", 1}, {"plane", 0}, {"values", plane0}, {"type", 8}, {"slot", 3}},
                      {{"depth", 2}, {"plane", 0}, {"values", plane0}, {"type", 9}, {"slot", 0}},
                      {{"depth", 3}, {"plane", 0}, {"values", plane0}, {"type", 6}, {"slot", 0}}})},
        {"view=top&pick=400,300",
         json::array({{{"depth", 1}, {"plane", 0}, {"values", plane0}, {"type", 8}, {"slot", 1}}})},
        {"view=top&pick=5,5", json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hash);
        const json status = Status(page, c.hash);
        ASSERT_TRUE(status.contains("pick")) << status.dump();
        EXPECT_EQ(status["pick"]["path"], c.path) << status.dump();
        EXPECT_EQ(status["errors"], json::array());
    }
}

TEST_F(HtmlView, TogglesChangeThePicture) {
    const fs::path page = Page();
    const struct {
        const char* base;
        const char* changed;
    } cases[] = {
        {"view=top", "view=top&wire=1"},
        {"view=top", "view=top&volumes=1"},
        {"view=top", "view=top&points=1"},  // the line segment from (0, 0, 3) to (1, -1, 5) and its ends
        {"view=top", "view=top&colour=leaf"},
        {"view=top", "view=top&pick=400,300"},  // the splitting plane z = 0 of floor A's path
        {"view=back", "view=back&back=1"},      // the wall, seen from behind
        {"view=front", "view=front&depth=2"},   // the wall is at depth 3
    };
    std::map<std::string, Screenshot> bases;  // browser runs are the test's time: each base is taken once
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed);
        if (!bases.count(c.base)) bases[c.base] = Shot(page, std::string("hud=0&") + c.base);
        const Screenshot& base = bases[c.base];
        const Screenshot changed = Shot(page, std::string("hud=0&") + c.changed);
        ASSERT_GT(base.ShareOtherThan(kBackground, 8), 0.001);
        // At least a few dozen pixels: the smallest change, the line and its points, is that large.
        EXPECT_GT(changed.ShareDifferentFrom(base, 24) * 800 * 600, 40);
    }
    // Above depth 1 nothing of the tree is drawn but the level's frame.
    const Screenshot none = Shot(page, "hud=0&depth=0");
    EXPECT_LT(none.ShareOtherThan(kBackground, 8), 0.01);
    EXPECT_GT(Shot(page, "hud=0").ShareOtherThan(kBackground, 8), 0.02);
}

TEST_F(HtmlView, AnEyeBetweenParallelFacesSeesThoseTurnedToIt) {
    // Two floors facing up at z = 0 and 2 over x 0..2, two ceilings facing down at z = 1 and 3 over x 4..6,
    // all "stone". An eye between the floors looking down sees the lower floor though it is below the upper
    // one; an eye between the ceilings looking up sees the upper ceiling.
    BzmBuilder b;
    b.vertices = {{{0, 0, 0, 0}}, {{0, 2, 0, 0}}, {{0, 2, 2, 0}}, {{0, 0, 0, 2}}, {{0, 2, 0, 2}}, {{0, 2, 2, 2}},
                  {{0, 4, 0, 1}}, {{0, 6, 2, 1}}, {{0, 6, 0, 1}}, {{0, 4, 0, 3}}, {{0, 6, 2, 3}}, {{0, 6, 0, 3}}};
    b.strings = {"stone"};
    std::vector<int32_t> faces;
    for (int32_t first = 0; first < 12; first += 3) {
        const int32_t face = b.Add({0x81F, 0, 0xFF0000FF, 3, 0, 0, 0, 0, 0, 0, first, first + 1, first + 2});
        faces.push_back(b.Add({5, face, 5, 0, 3}));
    }
    b.root = b.Add({4, 4, faces[0], faces[1], faces[2], faces[3]});
    const RunResult r = Run(b.Bytes(), "--html v.html");
    ASSERT_EQ(r.status, 0) << r.err;
    // A hair off the vertical keeps screen up along +y.
    for (const char* eye : {"1.5,0.5,1,1.5,0.49,0", "5.5,0.5,2,5.5,0.49,3"}) {
        SCOPED_TRACE(eye);
        const Screenshot shot = Shot(dir_.path() / "v.html", std::string("hud=0&eye=") + eye);
        ASSERT_EQ(shot.width, 800);
        const uint8_t* centre = shot.At(400, 300);
        const uint8_t stone[3] = {0xe6, 0xa2, 0x3c};  // the first texture's palette colour
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], stone[k], 6) << "channel " << k;
    }
}

TEST_F(HtmlView, ALargeTextureSplitIntoPartsIsDrawnWholeAndPickedRight) {
    // A floor of 100 x 100 unit quads at z = 0, quad (i, j) at x i..i+1, y j..j+1 the polygon j * 100 + i:
    // 20000 triangles of one texture, enough for the page to split them over a grid of the level's box.
    constexpr int32_t kSide = 100;
    BzmBuilder b;
    for (int32_t j = 0; j <= kSide; ++j)
        for (int32_t i = 0; i <= kSide; ++i)
            b.vertices.push_back({{0, static_cast<float>(i), static_cast<float>(j), 0}});
    b.strings = {"stone"};
    std::vector<int32_t> root{4, kSide * kSide};
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i) {
            const int32_t v = j * (kSide + 1) + i;
            const int32_t quad =
                b.Add({0x81F, 0, 0xFF0000FF, 4, 0, 0, 0, 0, 0, 0, 0, 0, v, v + 1, v + kSide + 2, v + kSide + 1});
            root.push_back(b.Add({5, quad, 5, 0, 3}));
        }
    b.root = b.Add(root);
    const RunResult r = Run(b.Bytes(), "--html v.html");
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path page = dir_.path() / "v.html";
    // The top camera sees the box, radius 50 * sqrt(2), from radius / sin(25 degrees) * 1.05 = 175.7 away:
    // 2 * 175.7 * tan(25 degrees) = 163.9 units over the 600 rows, 0.273 a pixel. The floor, 366 pixels
    // square, is 27.9% of the picture; a sixteenth of it left out would leave 26.2%.
    EXPECT_GT(Shot(page, "view=top&hud=0").ShareOtherThan(kBackground, 8), 0.27);
    // 5 pixels right and 9 up of the middle is (51.37, 52.46): quad (51, 52).
    const json status = Status(page, "view=top&pick=405,291");
    EXPECT_EQ(status["triangles"], 20000);
    EXPECT_EQ(status["pick"]["polygon"], 52 * kSide + 51) << status.dump();
    EXPECT_EQ(status["errors"], json::array());
}

}  // namespace
}  // namespace ase2bzm::test
