// Tests of the ASE reader on the shared corpus of real exports, checked against counts taken from the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ase/AseParser.h"
#include "core/RunContext.h"
#include "geometry/PolyList.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"
#include "support/Files.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

namespace fs = std::filesystem;
using test::readFile;

using test::corpusDir;

std::vector<fs::path> corpusFiles() { return test::aseFilesIn(corpusDir()); }

// The input object dies at the return, so whatever a test reads from the result afterwards,
// texture names included, must not point into it.
ParsedScene parseText(std::string text) {
    AseInput in(std::move(text));
    return parseAse(in, kDefaultDisplayClass);
}

// The defaults are what a face line without the label gives. A corner left at -1 makes the face
// unusable, while a missing smoothing group counts as 0.
struct ExpectedFace {
    long a = -1, b = -1, c = -1, smoothing = 0, materialId = -1;
};

struct ExpectedObject {
    int vertices = 0;
    std::vector<ExpectedFace> faces;
};

// Control characters, the space and bytes from 0x80 up separate tokens. A carriage return is
// therefore a separator too, and files with CR LF line ends give the same tokens as those with LF.
bool isBlank(unsigned char ch) { return ch <= 0x20 || ch >= 0x80; }

// "A:    0 B:    1" gives "A:", "0", "B:", "1". A line of blanks gives an empty list, which the
// caller must skip before it looks at the first token.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !isBlank(static_cast<unsigned char>(line[i]))) ++i;
        // Blanks at the end of a line leave start at the line's size; without this test they would
        // add an empty token.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The number in the token after `label`, as the line states it; `fallback` when there is none.
long valueAfter(const std::vector<std::string>& t, const std::string& label, long fallback) {
    // Whole tokens are compared, so "A:" does not match the "CA:" further along a face line.
    auto it = std::find(t.begin(), t.end(), label);
    if (it == t.end() || it + 1 == t.end()) return fallback;
    const char* text = (it + 1)->c_str();
    char* end = nullptr;
    // strtol stops at the first character that is no digit: a smoothing list "1,2" gives 1. With
    // an empty smoothing field the next token is "*MESH_MTLID", no digit is read, end stays at
    // text and the fallback is returned.
    long value = std::strtol(text, &end, 10);
    return end == text ? fallback : value;
}

// Reads the mesh objects line by line, the way an exporter lays them out: keywords open their line, and
// mesh records belong to the last GEOMOBJECT begun, whatever block they stand in.
std::vector<ExpectedObject> expectedObjects(const std::string& text) {
    std::vector<ExpectedObject> objects;
    // Set while *MESH_VERTEX lines are polyline points instead of mesh vertices. The next
    // GEOMOBJECT clears it; face lines are counted whatever its value.
    bool lineMode = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> t = tokens(line);
        if (t.empty()) continue;
        const std::string& key = t[0];
        if (key == "*GEOMOBJECT") {
            objects.emplace_back();
            lineMode = false;
        } else if (key == "*LINEOBJECT" || key == "*SHAPE_VERTEXCOUNT" || key == "*SHAPE_VERTEX_KNOT" ||
                   key == "*SHAPE_VERTEX_INTERP") {
            lineMode = true;
        } else if (key == "*MESH_VERTEX" && !lineMode && !objects.empty()) {
            ++objects.back().vertices;
        } else if (key == "*MESH_FACE" && !objects.empty()) {
            ExpectedFace f;
            f.a = valueAfter(t, "A:", -1);
            f.b = valueAfter(t, "B:", -1);
            f.c = valueAfter(t, "C:", -1);
            f.smoothing = valueAfter(t, "*MESH_SMOOTHING", 0);
            f.materialId = valueAfter(t, "*MESH_MTLID", -1);
            objects.back().faces.push_back(f);
        }
    }
    return objects;
}

// Corners are positions in the object's own vertex list: with 4 vertices, 3 passes and 4 does not.
// Repeated corners are accepted, since a face without area still gives a polygon.
bool usable(const ExpectedFace& f, int vertices) {
    return f.a >= 0 && f.a < vertices && f.b >= 0 && f.b < vertices && f.c >= 0 && f.c < vertices;
}

class AseCorpus : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so an empty corpus shows up as skipped
    // instead of passing on a loop that ran zero times.
    void SetUp() override {
        if (corpusFiles().empty()) GTEST_SKIP() << "no corpus at " << corpusDir();
    }
    test::TraceCapture trace_;
};

TEST_F(AseCorpus, EveryFileGivesOnePolygonPerFaceWithExistingCorners) {
    for (const fs::path& path : corpusFiles()) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = readFile(path);
        const std::vector<ExpectedObject> want = expectedObjects(text);
        ParsedScene p = parseText(text);
        // The counts are asserted before the loops because at() gives null past the end and the
        // loop dereferences it.
        ASSERT_EQ(p.scene->count(), static_cast<int>(want.size()));
        int polygons = 0;
        for (size_t o = 0; o < want.size(); ++o) {
            SCOPED_TRACE("object " + std::to_string(o));
            const GeomObject& got = *p.scene->at(static_cast<int>(o));
            ASSERT_EQ(got.vertices.size(), static_cast<size_t>(want[o].vertices));
            ASSERT_EQ(got.faces.size(), want[o].faces.size());
            for (size_t i = 0; i < got.faces.size(); ++i) {
                const Face& f = got.faces[i];
                const ExpectedFace& w = want[o].faces[i];
                ASSERT_EQ(f.a, w.a) << "face " << i;
                ASSERT_EQ(f.b, w.b) << "face " << i;
                ASSERT_EQ(f.c, w.c) << "face " << i;
                ASSERT_EQ(f.smoothing, w.smoothing) << "face " << i;
                ASSERT_EQ(f.materialId, w.materialId) << "face " << i;
                if (usable(w, want[o].vertices)) ++polygons;
            }
        }
        // One polygon list serves the whole scene, so the usable faces are summed over all
        // objects. The equality also needs corpus files whose usable faces have finite corners and
        // planes, because the parser leaves the others out as well.
        EXPECT_EQ(p.polyList->count(), polygons);
    }
}

// Facts stated for individual corpus files, worked through the registration and texture rules.
TEST_F(AseCorpus, SubMaterialsFollowTheirMaterialAndOutOfRangeTextureVerticesAreIgnored) {
    // Both files are looked for before either is parsed, so one missing file skips the whole test.
    for (const char* name : {"milkshape-testscene-submaterials.ase", "assimp-invalid-uv-index.ase"})
        if (!fs::exists(corpusDir() / name)) GTEST_SKIP() << name << " is not in the corpus";
    {
        ParsedScene p = parseText(readFile(corpusDir() / "milkshape-testscene-submaterials.ase"));
        const char* const subTextures[] = {"AzStatB.bmp", "AzStatC.bmp", "pi_ground.bmp"};
        ASSERT_EQ(p.cupboard->count(), 6);
        for (int m = 0; m < 3; ++m) {
            // Materials and sub-materials alternate, so pair m stands at 2m and 2m + 1: for m = 2
            // at 4 and 5. The view is a copy, but its look belongs to the cupboard, so p must
            // outlive it.
            const MaterialView parent = *p.cupboard->at(2 * m);
            const MaterialView sub = *p.cupboard->at(2 * m + 1);
            EXPECT_EQ(parent.number, m);
            EXPECT_EQ(parent.subNumber, -1);
            EXPECT_EQ(parent.texture(), "");
            EXPECT_EQ(sub.number, m);
            EXPECT_EQ(sub.subNumber, 0);
            EXPECT_EQ(sub.texture(), subTextures[m]);
        }
    }
    {
        // Its only texture face names texture vertices 7, 8 and 9 of three.
        ParsedScene p = parseText(readFile(corpusDir() / "assimp-invalid-uv-index.ase"));
        ASSERT_EQ(p.scene->count(), 1);
        const Face& f = p.scene->at(0)->faces.at(0);
        EXPECT_EQ(f.ua, 0.0f);
        EXPECT_EQ(f.va, 0.0f);
        EXPECT_EQ(f.ub, 0.0f);
        EXPECT_EQ(f.vb, 0.0f);
        EXPECT_EQ(f.uc, 0.0f);
        EXPECT_EQ(f.vc, 0.0f);
        // Texture vertices out of range cost the face its coordinates, not its polygon.
        EXPECT_EQ(p.polyList->count(), 1);
    }
}

}  // namespace
}  // namespace ase2bzm
