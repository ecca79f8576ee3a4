// Tests of the flat ASE keyword scan: materials, faces, display classes, lines, collision volumes, texture faces.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ase/AseParser.h"
#include "core/RunContext.h"
#include "geometry/PolyList.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"
#include "support/TestSupport.h"

namespace ase2bzm {

// Found by the printer's argument-dependent lookup only in the record's own namespace.
void PrintTo(const VolumeLeftOut& v, std::ostream* os) {
    *os << "{" << v.number << ", " << v.declared << ", " << v.planes << "}";
}

namespace {

// The display class is a parameter so that a test can tell the value handed in from the default;
// leaving it out gives the same start as kDefaultDisplayClass.
ParsedScene parseText(std::string text, int displayClass = kDefaultDisplayClass) {
    AseInput in(std::move(text));
    return parseAse(in, displayClass);
}

// Every parse ends with the polygon creation line on the run's output; keep it off the console.
class AseParser : public ::testing::Test {
protected:
    // Besides keeping the console quiet, the capture lets a test look at what the parse printed,
    // as OnlyFacesWhoseCornersExistBecomePolygons does through out().
    test::TraceCapture trace_;
};

// The identity of one cupboard entry. A subNumber of -1 marks a main material, and 0 upwards are
// its sub-materials, so (0, -1) is the first material and (0, 1) its second sub-material.
struct MaterialPair {
    int number;
    int subNumber;
    // Comparing whole vectors of pairs needs this operator; the defaulted form compares both
    // members.
    bool operator==(const MaterialPair&) const = default;
};

// Keeps the order of the cupboard's own index, so a comparison with the result checks the order of
// registration as well as the contents.
std::vector<MaterialPair> pairsOf(const Cupboard& cupboard) {
    std::vector<MaterialPair> pairs;
    for (int i = 0; i < cupboard.count(); ++i) pairs.push_back({cupboard.at(i)->number, cupboard.at(i)->subNumber});
    return pairs;
}

void PrintTo(const MaterialPair& p, std::ostream* os) { *os << "(" << p.number << ", " << p.subNumber << ")"; }

// The numbers 7 and 3 written here differ from the 0 and 1 that the entries get, so a parser that
// took over the written numbers would fail. The last material is still pending when the text ends;
// a test that wants it registered must append a GEOMOBJECT.
const char* const kMaterialList = R"(*MATERIAL_LIST {
	*MATERIAL_COUNT 2
	*MATERIAL 7 {
		*MATERIAL_NAME "Multi"
		*MATERIAL_DIFFUSE 0.5000	0.2500	0.1250
		*MAP_DIFFUSE {
			*BITMAP "C:\maps\diffuse.tga"
		}
		*MAP_BUMP {
			*BITMAP "C:\maps\bump.tga"
		}
		*NUMSUBMTLS 2
		*SUBMATERIAL 0 {
			*MATERIAL_DIFFUSE 0.1000	0.2000	0.3000
			*MAP_DIFFUSE {
				*BITMAP "sub zero.tga"
			}
		}
		*SUBMATERIAL 1 {
			*MATERIAL_NAME "plain"
		}
	}
	*MATERIAL 3 {
		*BITMAP "one.tga"
	}
}
)";

TEST_F(AseParser, MaterialsRegisterBeforeTheirSubMaterialsWithTheirOwnSettings) {
    // The added GEOMOBJECT is what registers the last material, giving the entry (1, -1).
    ParsedScene p = parseText(std::string(kMaterialList) + "*GEOMOBJECT {\n}\n");
    const Cupboard& c = *p.cupboard;
    ASSERT_EQ(pairsOf(c), (std::vector<MaterialPair>{{0, -1}, {0, 0}, {0, 1}, {1, -1}}));
    // The bump map's BITMAP comes last, so it wins over the diffuse map's.
    EXPECT_EQ(c.at(0)->texture(), "C:\\maps\\bump.tga");
    EXPECT_EQ(c.at(0)->red(), 0.5f);
    EXPECT_EQ(c.at(0)->green(), 0.25f);
    EXPECT_EQ(c.at(0)->blue(), 0.125f);
    EXPECT_EQ(c.at(1)->texture(), "sub zero.tga");
    // The comparison is exact, so the text 0.1000 has to become the very float that the literal
    // 0.1f denotes.
    EXPECT_EQ(c.at(1)->red(), 0.1f);
    EXPECT_EQ(c.at(1)->green(), 0.2f);
    EXPECT_EQ(c.at(1)->blue(), 0.3f);
    // A sub-material inherits nothing from its parent.
    EXPECT_EQ(c.at(2)->texture(), "");
    // Without a MATERIAL_DIFFUSE of its own the entry is white, not the parent's 0.5, 0.25, 0.125.
    EXPECT_EQ(c.at(2)->red(), 1.0f);
    EXPECT_EQ(c.at(2)->green(), 1.0f);
    EXPECT_EQ(c.at(2)->blue(), 1.0f);
    // This BITMAP stands directly in the material, outside any map block, and counts all the same.
    EXPECT_EQ(c.at(3)->texture(), "one.tga");
}

// A material is held back until the next MATERIAL, SUBMATERIAL or GEOMOBJECT, because its settings
// follow its opening line. The end of the text does not register it, so the second material, which
// would be (1, -1), is missing here while the three entries before it are present.
TEST_F(AseParser, MaterialStillPendingAtTheEndIsNotRegistered) {
    ParsedScene p = parseText(kMaterialList);
    EXPECT_EQ(pairsOf(*p.cupboard), (std::vector<MaterialPair>{{0, -1}, {0, 0}, {0, 1}}));
    EXPECT_EQ(p.scene->count(), 0);
    EXPECT_EQ(p.polyList->count(), 0);
}

// One input with the pairs the cupboard must hold afterwards. The name becomes part of the test's
// name, so it must be unique within the suite and made of letters, digits and underscores.
struct RegistrationCase {
    const char* name;
    const char* text;
    std::vector<MaterialPair> pairs;
};

// Without this overload a failing test would show the parameter as raw bytes; the overloads for
// the other case types below serve the same end.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }

// Deriving from AseParser brings the output capture along, so parameterised tests stay quiet too.
class MaterialRegistration : public AseParser, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(MaterialRegistration, CupboardHoldsPairsInRegistrationOrder) {
    ParsedScene p = parseText(GetParam().text);
    EXPECT_EQ(pairsOf(*p.cupboard), GetParam().pairs);
}

// The cases follow the counters rather than the written numbers: materials 5, 9 and 0 become 0, 1
// and 2. Each text ends with a GEOMOBJECT so that the last pending material is registered. A
// second GEOMOBJECT directly after the first adds no entry, since nothing is pending by then. A
// SUBMATERIAL with no MATERIAL before it is still registered, under the pair (-2, -1).
INSTANTIATE_TEST_SUITE_P(
    AseParser, MaterialRegistration,
    ::testing::Values(
        RegistrationCase{"NumbersComeFromTheCounter",
                         "*MATERIAL 5 {\n*MATERIAL 9 {\n*MATERIAL 0 {\n*GEOMOBJECT {\n",
                         {{0, -1}, {1, -1}, {2, -1}}},
        RegistrationCase{"SubMaterialCounterRestartsPerMaterial",
                         "*MATERIAL 0 {\n*SUBMATERIAL 0 {\n*MATERIAL 1 {\n*SUBMATERIAL 0 {\n*SUBMATERIAL 1 {\n"
                         "*GEOMOBJECT {\n*GEOMOBJECT {\n",
                         {{0, -1}, {0, 0}, {1, -1}, {1, 0}, {1, 1}}},
        // Registering at GEOMOBJECT also counts a sub-material, so a later SUBMATERIAL skips a number.
        RegistrationCase{"GeomObjectAdvancesTheSubMaterialCounter",
                         "*MATERIAL 0 {\n}\n*GEOMOBJECT {\n}\n*SUBMATERIAL 0 {\n}\n*GEOMOBJECT {\n}\n",
                         {{0, -1}, {0, 1}}},
        RegistrationCase{"SubMaterialBeforeAnyMaterial", "*SUBMATERIAL 0 {\n}\n*GEOMOBJECT {\n", {{-2, -1}}},
        RegistrationCase{"NoMaterialNoEntry", "*MATERIAL_DIFFUSE 0 0 0\n*BITMAP \"x.tga\"\n*GEOMOBJECT {\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first GEOMOBJECT registers the material and leaves none pending, so the later BITMAP has no
// target and the entry keeps a.tga.
TEST_F(AseParser, BitmapAfterRegistrationReachesNoMaterial) {
    ParsedScene p = parseText("*MATERIAL 0 {\n*BITMAP \"a.tga\"\n*GEOMOBJECT {\n*BITMAP \"late.tga\"\n");
    ASSERT_EQ(p.cupboard->count(), 1);
    EXPECT_EQ(p.cupboard->at(0)->texture(), "a.tga");
}

// Blocks are left open on purpose of appending: tests add face lines or further blocks right
// behind it. That works because braces do not delimit anything for the parser, and because the
// text ends in a line feed, so added keywords start on a line of their own. Valid corner indices
// are 0 to 2.
const char* const kTriangleVertices = R"(*GEOMOBJECT {
	*MESH {
		*MESH_NUMVERTEX 3
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.0000	0.0000	0.0000
			*MESH_VERTEX    1	1.0000	0.0000	0.0000
			*MESH_VERTEX    2	0.0000	1.0000	0.0000
		}
)";

// One face line with the values expected from it. The line is given without its line feed, which
// the test adds.
struct FaceCase {
    const char* name;
    const char* line;
    int index, a, b, c, smoothing, materialId;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class FaceLines : public AseParser, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceLines, FieldsAreReadByPosition) {
    const FaceCase& fc = GetParam();
    // Display class 6 differs from the default 3, so the check at the end shows that the argument
    // reached the face.
    ParsedScene p = parseText(std::string(kTriangleVertices) + fc.line + "\n", 6);
    ASSERT_EQ(p.scene->count(), 1);
    // These two checks stop the test before faces[0] is read from an empty vector.
    ASSERT_EQ(p.scene->at(0)->faces.size(), 1u);
    const Face& f = p.scene->at(0)->faces[0];
    EXPECT_EQ(f.index, fc.index);
    EXPECT_EQ(f.a, fc.a);
    EXPECT_EQ(f.b, fc.b);
    EXPECT_EQ(f.c, fc.c);
    EXPECT_EQ(f.smoothing, fc.smoothing);
    EXPECT_EQ(f.materialId, fc.materialId);
    EXPECT_EQ(f.displayClass, 6);
}

// The lines vary blanks, tabs, colons and labels while the order of the fields stays the same. The
// smoothing field is the delicate one: it may be empty, which gives 0, or a list such as 3,7,12,
// which gives 3, and in both cases the material number after it must still be found. In
// LabelsAreNotLookedAt the three values of 5 sit where the edge flags belong and are passed over,
// so 8 is the smoothing and 2 the material. A corner of -1 is kept in the face; such faces are
// sorted out later, when polygons are made.
INSTANTIATE_TEST_SUITE_P(
    AseParser, FaceLines,
    ::testing::Values(
        FaceCase{"PaddedLayout",
                 "*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING 1 "
                 "\t*MESH_MTLID 3",
                 0, 0, 1, 2, 1, 3},
        // Without a colon after the face number, the A of A: stands in for it and the labels still line up.
        FaceCase{"TabsWithoutColon",
                 "*MESH_FACE\t4\tA:\t2\tB:\t1\tC:\t0\tAB:\t1\tBC:\t1\tCA:\t1\t*MESH_SMOOTHING\t0\t*MESH_MTLID\t6", 4, 2,
                 1, 0, 0, 6},
        FaceCase{"EmptySmoothing", "*MESH_FACE 1: A: 0 B: 2 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING \t*MESH_MTLID 5", 1,
                 0, 2, 1, 0, 5},
        FaceCase{"SmoothingPair", "*MESH_FACE 2: A: 1 B: 2 C: 0 AB: 1 BC: 0 CA: 1 *MESH_SMOOTHING 1,2 \t*MESH_MTLID 4",
                 2, 1, 2, 0, 1, 4},
        FaceCase{"SmoothingList", "*MESH_FACE 3: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 3,7,12 *MESH_MTLID 2",
                 3, 0, 1, 2, 3, 2},
        FaceCase{"LabelsAreNotLookedAt", "*MESH_FACE 9: X: 1 Y: 2 Z: 0 P: 5 Q: 5 R: 5 S 8 T 2", 9, 1, 2, 0, 8, 2},
        FaceCase{"NegativeNumbers", "*MESH_FACE 2: A: -1 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 0 *MESH_MTLID -4",
                 2, -1, 1, 2, 0, -4}),
    [](const auto& info) { return std::string(info.param.name); });

// The face line is read strictly by position, so a line without its MTLID takes the next line's keyword as the
// label and that face's number as the value; the rest of that line is dropped.
TEST_F(AseParser, FaceLineWithoutMtlidSwallowsTheNextFace) {
    ParsedScene p = parseText(std::string(kTriangleVertices) +
                              "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1\n"
                              "*MESH_FACE 1: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n");
    ASSERT_EQ(p.scene->at(0)->faces.size(), 1u);
    // The 1 is the second line's face number; that line's own MTLID is 0.
    EXPECT_EQ(p.scene->at(0)->faces[0].materialId, 1);
}

TEST_F(AseParser, OnlyFacesWhoseCornersExistBecomePolygons) {
    // With vertices 0 to 2 in the first object, face 1 fails on corner 3 and face 2 on corner -1,
    // while faces 0 and 3 are sound. The second object has no vertices, so its only face fails
    // too: corners are looked up in the face's own object and never in an earlier one.
    ParsedScene p = parseText(R"(*GEOMOBJECT {
	*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_VERTEX 0 0.0 0.0 0.0
	*MESH_VERTEX 1 1.0 0.0 0.0
	*MESH_VERTEX 2 0.0 1.0 0.0
	*MESH_FACE 1: A: 0 B: 1 C: 3 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 2: A: -1 B: 0 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 3: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
}
*GEOMOBJECT {
	*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
}
)");
    ASSERT_EQ(p.scene->count(), 2);
    // The scene keeps the faces that give no polygon; only the polygon list is filtered.
    EXPECT_EQ(p.scene->at(0)->faces.size(), 4u);
    // The face read before the vertices still finds them: corners are looked up after the scan.
    ASSERT_EQ(p.polyList->count(), 2);
    EXPECT_EQ(p.polyList->at(0)->points[1].x, 1.0f);
    // The second polygon comes from face 3, whose first corner is vertex 2 at (0, 1, 0). The faces
    // left out in between do not leave a gap in the list.
    EXPECT_EQ(p.polyList->at(1)->points[0].y, 1.0f);
    EXPECT_NE(trace_.out().find("...end PolyList creation \n"), std::string::npos);
    EXPECT_EQ(p.leftOut.facesBadIndex, 3);
    // Reasons that did not occur add no line to the report, so a single entry is expected.
    EXPECT_EQ(p.leftOut.lines("scene.ase"),
              std::vector<std::string>{"3 faces left out: a corner index outside the object's vertices"});
}

// Faces 0, 7 and 8 are sound and must come through in order; each of the others is left out for one reason.
TEST_F(AseParser, FacesWithoutAFiniteCornerOrPlaneGiveNoPolygon) {
    // One followed by 39 zeros is 1e39, above the largest single-precision value of about 3.4e38.
    const std::string nan = "1" + std::string(39, '0') + "e-999";  // an infinite whole part over an infinite scale
    // Faces 1 and 2 use vertices 3 and 4, which are infinite and NaN. Faces 3 to 5 have finite
    // corners but no usable plane. Face 3 has edges (-2e20, 2e20, 0) and (0, 2e20, -2e20), so its
    // normal has components of 4e40. Face 4 has corners 6e38 apart in x. Face 5 has a normal along
    // (-1, -1, 0) at x = y = 3e38, which puts d near 4.2e38. Face 6 has both an infinite corner
    // and the missing corner 99.
    ParsedScene p = parseText(R"(*GEOMOBJECT {
	*MESH_VERTEX 0 0.0 0.0 0.0
	*MESH_VERTEX 1 1.0 0.0 0.0
	*MESH_VERTEX 2 0.0 1.0 0.0
	*MESH_VERTEX 3 1e999 0.0 0.0
	*MESH_VERTEX 4 0.0 )" +
                              nan + R"( 0.0
	*MESH_VERTEX 5 1e20 -1e20 1e20
	*MESH_VERTEX 6 -1e20 1e20 1e20
	*MESH_VERTEX 7 1e20 1e20 -1e20
	*MESH_VERTEX 8 3e38 0.0 0.0
	*MESH_VERTEX 9 -3e38 0.0 0.0
	*MESH_VERTEX 10 0.0 3e38 0.0
	*MESH_VERTEX 11 3e38 3e38 0.0
	*MESH_VERTEX 12 3e38 3e38 1.0
	*MESH_VERTEX 13 2.9e38 3.1e38 0.0
	*MESH_VERTEX 14 2.0 0.0 0.0
	*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 100 *MESH_MTLID 0
	*MESH_FACE 1: A: 0 B: 3 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 2: A: 4 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
	*MESH_FACE 3: A: 5 B: 6 C: 7 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 0
	*MESH_FACE 4: A: 8 B: 9 C: 10 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 0
	*MESH_FACE 5: A: 11 B: 12 C: 13 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 0
	*MESH_FACE 6: A: 3 B: 1 C: 99 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 3 *MESH_MTLID 0
	*MESH_FACE 7: A: 0 B: 1 C: 14 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 101 *MESH_MTLID 0
	*MESH_FACE 8: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 102 *MESH_MTLID 0
}
)");
    ASSERT_EQ(p.scene->at(0)->faces.size(), 9u);
    // Nine faces less one with a bad index, two with a corner that is not finite and three without
    // a plane.
    ASSERT_EQ(p.polyList->count(), 3);
    // The collinear face keeps the fallback plane z = 0.
    const Plane& collinear = p.polyList->at(1)->plane;
    // Vertices 0, 1 and 14 lie on the x axis at 0, 1 and 2, so the edges are parallel and their
    // cross product is zero. The replacement plane is finite, which is why face 7 is kept.
    EXPECT_EQ(std::vector<float>({collinear.a, collinear.b, collinear.c, collinear.d}),
              std::vector<float>({0, 0, 1, 0}));
    // One coordinate per polygon tells which face it came from: 0, 7 and 8, in that order.
    EXPECT_EQ(p.polyList->at(0)->points[1].x, 1.0f);
    EXPECT_EQ(p.polyList->at(1)->points[2].x, 2.0f);
    EXPECT_EQ(p.polyList->at(2)->points[0].y, 1.0f);
    EXPECT_EQ(p.leftOut.facesBadIndex, 1);   // the index is looked at before the coordinates
    EXPECT_EQ(p.leftOut.facesNotFinite, 2);  // infinity and NaN
    // A normal too long for single precision normalises to zero; differences past the float range give
    // NaN in the normal; a normal of fine length can still give an infinite d.
    EXPECT_EQ(p.leftOut.facesBadPlane, 3);
}

// The class is a state of the scan and not of an object: each face takes the value in force when
// its line is read.
TEST_F(AseParser, DisplayClassCarriesOverUntilChanged) {
    ParsedScene p = parseText(std::string(kTriangleVertices) +
                              "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                              "}}\n*DISPLAY_CLASS 7\n" +
                              kTriangleVertices +
                              "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                              "*DISPLAY_CLASS 8 trailing words\n"
                              "*MESH_FACE 1: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n");
    // The first face is read before any DISPLAY_CLASS and has the default 3. The 7 stands between
    // the objects and holds for the next one; the 8 changes the class within that object, and the
    // words behind it on the line do no harm.
    ASSERT_EQ(p.scene->count(), 2);
    EXPECT_EQ(p.scene->at(0)->faces[0].displayClass, 3);
    EXPECT_EQ(p.scene->at(1)->faces[0].displayClass, 7);
    EXPECT_EQ(p.scene->at(1)->faces[1].displayClass, 8);
    ASSERT_EQ(p.polyList->count(), 3);
    // Polygon 1 is the first face of the second object, so the class is carried from the face to
    // its polygon.
    EXPECT_EQ(p.polyList->at(1)->displayClass, 7);
}

// With no DISPLAY_CLASS in the text, the argument is the only source of the 5.
TEST_F(AseParser, DisplayClassStartsFromTheGivenValue) {
    ParsedScene p = parseText(std::string(kTriangleVertices) +
                                  "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n",
                              5);
    EXPECT_EQ(p.scene->at(0)->faces[0].displayClass, 5);
}

// The members are in the order of the expected lists below: both end points, then the colour.
struct Segment {
    float x1, y1, z1, x2, y2, z2, red, green, blue;
};

// Uses a fatal check on the count, so it has to return void. A failure there ends this helper
// before At is called with an index past the end, but the calling test goes on.
void expectSegments(const LineList& lines, const std::vector<Segment>& want) {
    ASSERT_EQ(lines.Count(), static_cast<int>(want.size()));
    for (int i = 0; i < lines.Count(); ++i) {
        const GPLLine& l = *lines.At(i);
        const Segment& w = want[static_cast<size_t>(i)];
        // Adds the segment's index to any failure below, since the line numbers are the same for
        // all segments.
        SCOPED_TRACE("segment " + std::to_string(i));
        EXPECT_EQ(l.x1, w.x1);
        EXPECT_EQ(l.y1, w.y1);
        EXPECT_EQ(l.z1, w.z1);
        EXPECT_EQ(l.x2, w.x2);
        EXPECT_EQ(l.y2, w.y2);
        EXPECT_EQ(l.z2, w.z2);
        EXPECT_EQ(l.red, w.red);
        EXPECT_EQ(l.green, w.green);
        EXPECT_EQ(l.blue, w.blue);
        // Lines leave the parser without vertex numbers; -1 stands in both fields.
        EXPECT_EQ(l.vertex1, -1);
        EXPECT_EQ(l.vertex2, -1);
    }
}

TEST_F(AseParser, ShapeLinesGiveOneSegmentLessThanPointsAndRestartPerLine) {
    ParsedScene p = parseText(R"(*SHAPEOBJECT {
	*NODE_NAME "Line01"
	*SHAPE_LINECOUNT 2
	*SHAPE_LINE 0 {
		*SHAPE_CLOSED
		*SHAPE_VERTEXCOUNT 4
		*SHAPE_VERTEX_KNOT	0	0.0000	0.0000	0.0000
		*SHAPE_VERTEX_KNOT	1	1.0000	0.0000	0.0000
		*SHAPE_VERTEX_INTERP	2	1.0000	1.0000	0.0000
		*SHAPE_VERTEX_KNOT	3	0.0000	1.0000	0.0000
	}
	*SHAPE_LINE 1 {
		*SHAPE_VERTEXCOUNT 2
		*SHAPE_VERTEX_KNOT	0	5.0000	5.0000	5.0000
		*SHAPE_VERTEX_KNOT	1	6.0000	5.0000	5.0000
	}
	*WIREFRAME_COLOR 0.2500	0.5000	0.7500
}
*SHAPEOBJECT {
	*SHAPE_VERTEXCOUNT 2
	*SHAPE_VERTEX_KNOT	0	0.0000	0.0000	2.0000
	*SHAPE_VERTEX_KNOT	1	0.0000	0.0000	3.0000
}
)");
    // The first four segments have the line colour that applies before any colour is read.
    // WIREFRAME_COLOR follows them in the text and so reaches only the segment of the second
    // shape.
    expectSegments(*p.lineList, {{0, 0, 0, 1, 0, 0, 0.75f, 0.5f, 1.0f},
                                 {1, 0, 0, 1, 1, 0, 0.75f, 0.5f, 1.0f},
                                 {1, 1, 0, 0, 1, 0, 0.75f, 0.5f, 1.0f},
                                 {5, 5, 5, 6, 5, 5, 0.75f, 0.5f, 1.0f},
                                 {0, 0, 2, 0, 0, 3, 0.25f, 0.5f, 0.75f}});
    // Shapes feed the line list alone and do not create a mesh object.
    EXPECT_EQ(p.scene->count(), 0);
}

// A point that is not finite spoils the segment on either side of it, yet it still takes its place
// as a point. The good points around it must not be joined across the gap, as that would draw a
// line the input does not contain.
TEST_F(AseParser, SegmentsWithANonFiniteEndAreLeftOutAndTheirNeighboursKept) {
    ParsedScene p = parseText(R"(*SHAPEOBJECT {
	*SHAPE_VERTEXCOUNT 6
	*SHAPE_VERTEX_KNOT	0	0.0000	0.0000	0.0000
	*SHAPE_VERTEX_KNOT	1	1.0000	0.0000	0.0000
	*SHAPE_VERTEX_KNOT	2	1e999	0.0000	0.0000
	*SHAPE_VERTEX_KNOT	3	2.0000	0.0000	0.0000
	*SHAPE_VERTEX_KNOT	4	3.0000	-1e999	0.0000
	*SHAPE_VERTEX_KNOT	5	4.0000	0.0000	0.0000
	*SHAPE_VERTEX_KNOT	6	5.0000	0.0000	0.0000
}
*LINEOBJECT *MESH_VERTEX 0 0.0 0.0 1e99999
	*MESH_VERTEX 1	-2.0000	-2.0000	-2.0000
	*MESH_VERTEX 2	-3.0000	-2.0000	-2.0000
)");
    // No colour keyword occurs in the text, so both kinds of line have the starting colour.
    const float r = 0.75f, g = 0.5f, b = 1.0f;
    expectSegments(*p.lineList,
                   {{0, 0, 0, 1, 0, 0, r, g, b}, {4, 0, 0, 5, 0, 0, r, g, b}, {-2, -2, -2, -3, -2, -2, r, g, b}});
    // Knots 2 and 4 each spoil two segments, 1-2, 2-3, 3-4 and 4-5, and the infinite first point
    // of the line object spoils one more.
    EXPECT_EQ(p.leftOut.segmentsNotFinite, 5);
}

// LINEOBJECT changes the meaning of MESH_VERTEX: from there on it adds a polyline point instead of
// a mesh vertex, until GEOMOBJECT switches back. The rest of a point's line is dropped, so the
// vertex 9 written behind point 1 does not appear. The second LINEOBJECT has its first point on
// the keyword's own line, which is read.
TEST_F(AseParser, LineObjectVerticesArePolylinePointsUntilTheNextGeomObject) {
    ParsedScene p = parseText(std::string(kTriangleVertices) + R"(	}
}
*LINEOBJECT {
	*LINECOLOR 0.2000 0.4000 0.6000
	*MESH_VERTEX 0	1.0000	2.0000	3.0000
	*MESH_VERTEX 1	4.0000	5.0000	6.0000 ignored *MESH_VERTEX 9 9.0 9.0 9.0
	*MESH_VERTEX 2	7.0000	8.0000	9.0000
}
*LINEOBJECT *MESH_VERTEX 0 -1.0 -1.0 -1.0
	*MESH_VERTEX 1	-2.0000	-2.0000	-2.0000
*GEOMOBJECT {
	*MESH_VERTEX 0	5.0000	5.0000	5.0000
}
)");
    const float r = 0.2f, g = 0.4f, b = 0.6f;
    // No segment leads from (7, 8, 9) to (-1, -1, -1), because each LINEOBJECT starts a new
    // polyline. LINECOLOR is given only in the first object and still holds for the second.
    expectSegments(*p.lineList,
                   {{1, 2, 3, 4, 5, 6, r, g, b}, {4, 5, 6, 7, 8, 9, r, g, b}, {-1, -1, -1, -2, -2, -2, r, g, b}});
    ASSERT_EQ(p.scene->count(), 2);
    // The earlier mesh object has gained none of the polyline points.
    EXPECT_EQ(p.scene->at(0)->vertices.size(), 3u);
    ASSERT_EQ(p.scene->at(1)->vertices.size(), 1u);
    EXPECT_EQ(p.scene->at(1)->vertices[0].x, 5.0f);
}

// The closing brace ends nothing: mesh keywords in later blocks act on the last GEOMOBJECT begun.
TEST_F(AseParser, KeywordsInLaterBlocksActOnTheLastGeomObject) {
    // The HELPEROBJECT adds vertex 3, face 1 and a material reference to the mesh begun before it,
    // and the SHAPEOBJECT adds a colour.
    ParsedScene p =
        parseText(std::string(kTriangleVertices) +
                  R"(		*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 2
	}
}
*HELPEROBJECT {
	*MESH_VERTEX 3	0.0000	0.0000	4.0000
	*MESH_FACE 1: A: 0 B: 1 C: 3 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 2
	*MATERIAL_REF 4
}
*SHAPEOBJECT {
	*WIREFRAME_COLOR 0.2500	0.5000	0.7500
	*SHAPE_VERTEXCOUNT 2
	*SHAPE_VERTEX_KNOT	0	0.0000	0.0000	0.0000
	*SHAPE_VERTEX_KNOT	1	1.0000	1.0000	1.0000
}
)");
    ASSERT_EQ(p.scene->count(), 1);
    const GeomObject& o = *p.scene->at(0);
    EXPECT_EQ(o.vertices.size(), 4u);
    ASSERT_EQ(o.faces.size(), 2u);
    // Both faces are affected, including face 1 from the helper block, because a reference or
    // colour is written to the faces the object has at that moment.
    for (const Face& f : o.faces) {
        EXPECT_EQ(f.materialRef, 4);
        EXPECT_EQ(f.red, 0.25f);
        EXPECT_EQ(f.green, 0.5f);
        EXPECT_EQ(f.blue, 0.75f);
    }
    // The same WIREFRAME_COLOR also sets the line colour, and it stands before the shape's points,
    // so the segment has it as well.
    expectSegments(*p.lineList, {{0, 0, 0, 1, 1, 1, 0.25f, 0.5f, 0.75f}});
    ASSERT_EQ(p.polyList->count(), 2);
    EXPECT_EQ(p.polyList->at(1)->materialRef, 4);
    // The polygon's sub-material is the face's MTLID, whereas materialRef comes from MATERIAL_REF.
    EXPECT_EQ(p.polyList->at(1)->subMaterial, 2);
    // Corner C of face 1 is vertex 3 at (0, 0, 4), which only the helper block defines.
    EXPECT_EQ(p.polyList->at(1)->points[2].z, 4.0f);
    EXPECT_EQ(p.polyList->at(1)->points[2].g, 0.5f);
}

// Both keywords write to existing faces and leave no setting behind for later ones. Face 0 is
// there when they are read and changes; face 1 follows and keeps the starting values, reference -1
// and white.
TEST_F(AseParser, MaterialRefAndColourReachOnlyFacesAlreadyRead) {
    ParsedScene p = parseText(std::string(kTriangleVertices) + R"(
		*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
		*MATERIAL_REF 2
		*WIREFRAME_COLOR 0.5000 0.2500 0.0000
		*MESH_FACE 1: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
)");
    const GeomObject& o = *p.scene->at(0);
    ASSERT_EQ(o.faces.size(), 2u);
    EXPECT_EQ(o.faces[0].materialRef, 2);
    EXPECT_EQ(o.faces[0].red, 0.5f);
    EXPECT_EQ(o.faces[0].green, 0.25f);
    EXPECT_EQ(o.faces[0].blue, 0.0f);
    EXPECT_EQ(o.faces[1].materialRef, -1);
    EXPECT_EQ(o.faces[1].red, 1.0f);
    EXPECT_EQ(o.faces[1].green, 1.0f);
    EXPECT_EQ(o.faces[1].blue, 1.0f);
}

// Volumes are compared by the numbers of their planes, which is enough to see which planes went
// into which volume.
struct VolumeCase {
    const char* name;
    const char* text;
    std::vector<std::vector<int>> planeNumbers;  // per volume handed over
    // A record holds the volume's number, counted from 1, the declared count of planes and the
    // planes read. The default of an empty list lets cases without leftovers omit it.
    std::vector<VolumeLeftOut> leftOut = {};     // volumes never handed over, in input order
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class CollisionVolumes : public AseParser, public ::testing::WithParamInterface<VolumeCase> {};

// Each volume must end up in exactly one of the two results: in the collisions when its count was
// met, or among the leftovers when it was not. Checking both shows that none is lost or handed
// over twice.
TEST_P(CollisionVolumes, VolumesHandedOverOnceWithAllTheirPlanes) {
    ParsedScene p = parseText(GetParam().text);
    std::vector<std::vector<int>> got;
    for (int v = 0; v < p.collisions->Count(); ++v) {
        got.emplace_back();
        for (int i = 0; i < p.collisions->At(v).Count(); ++i) got.back().push_back(p.collisions->At(v).At(i).number);
    }
    EXPECT_EQ(got, GetParam().planeNumbers);
    EXPECT_EQ(p.leftOut.volumes, GetParam().leftOut);
}

// The count is checked when a plane is read. A count of 0 therefore gives no volume until a plane
// arrives, and -5 is met by the first one. Planes beyond the count join the volume already handed
// over. A new COLLISION_PLANES gives up an unfinished volume, but its number stays used: in
// VolumesNumberedInInputOrder volumes 1 and 3 are complete, while 2 has one of four planes and 4
// none of six. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int
// literal.
INSTANTIATE_TEST_SUITE_P(
    AseParser, CollisionVolumes,
    ::testing::Values(
        VolumeCase{
            "CountMet", "*COLLISION_PLANES 2\n*COLLISION_PLANE 0 1 0 0 0\n*COLLISION_PLANE 1 0 1 0 0\n", {{0, 1}}},
        VolumeCase{"ZeroPlanes", "*COLLISION_VOLUMES 1\n*COLLISION_PLANES 0\n", {}, {{1, 0, 0}}},
        VolumeCase{"ZeroPlanesThenOne", "*COLLISION_PLANES 0\n*COLLISION_PLANE 4 1 0 0 0\n", {{4}}},
        VolumeCase{"ExtraPlanesJoinTheSameVolume",
                   "*COLLISION_PLANES 1\n*COLLISION_PLANE 7 1 0 0 0\n*COLLISION_PLANE 8 0 1 0 0\n"
                   "*COLLISION_PLANE 9 0 0 1 0\n",
                   {{7, 8, 9}}},
        VolumeCase{"CountNeverMet",
                   "*COLLISION_PLANES 3\n*COLLISION_PLANE 1 1 0 0 0\n*COLLISION_PLANE 2 0 1 0 0\n",
                   {},
                   {{1, 3, 2}}},
        // The count wraps at its first plane instead of overflowing: the volume waits for 2^31 - 1 more.
        VolumeCase{"MostNegativeCount",
                   "*COLLISION_PLANES -2147483648\n*COLLISION_PLANE 1 1 0 0 0\n",
                   {},
                   {{1, -2147483647 - 1, 1}}},
        VolumeCase{"CountReadAsMostNegative",
                   "*COLLISION_PLANES 2147483648\n*COLLISION_PLANE 1 1 0 0 0\n*COLLISION_PLANE 2 0 1 0 0\n",
                   {},
                   {{1, -2147483647 - 1, 2}}},
        VolumeCase{"NegativeCountTakesItsFirstPlane", "*COLLISION_PLANES -5\n*COLLISION_PLANE 3 1 0 0 0\n", {{3}}},
        VolumeCase{"PlaneBeforeAnyVolume",
                   "*COLLISION_PLANE 5 1 0 0 0\n*COLLISION_PLANES 1\n*COLLISION_PLANE 6 1 0 0 0\n",
                   {{6}}},
        VolumeCase{"UnfinishedVolumeIsReplaced",
                   "*COLLISION_PLANES 2\n*COLLISION_PLANE 1 1 0 0 0\n*COLLISION_PLANES 1\n*COLLISION_PLANE 2 0 1 0 0\n",
                   {{2}},
                   {{1, 2, 1}}},
        VolumeCase{"VolumesNumberedInInputOrder",
                   "*COLLISION_PLANES 1\n*COLLISION_PLANE 1 1 0 0 0\n*COLLISION_PLANES 4\n*COLLISION_PLANE 2 0 1 0 0\n"
                   "*COLLISION_PLANES 1\n*COLLISION_PLANE 3 0 0 1 0\n*COLLISION_PLANES 6\n",
                   {{1}, {3}},
                   {{2, 4, 1}, {4, 6, 0}}},
        VolumeCase{"TwoVolumes",
                   "*COLLISION_VOLUMES 2\n*COLLISION_PLANES 1\n*COLLISION_PLANE 1 1 0 0 0\n*COLLISION_PLANES 2\n"
                   "*COLLISION_PLANE 2 0 1 0 0\n*COLLISION_PLANE 3 0 0 1 0\n*COLLISION_PLANE 4 0 0 -1 0\n",
                   {{1}, {2, 3, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Tabs separate the number from the four plane values, and the keyword behind the first plane's
// last value must not disturb the reading of the second plane.
TEST_F(AseParser, CollisionPlaneValuesInLineOrder) {
    ParsedScene p = parseText(
        "*COLLISION_PLANES 2\n*COLLISION_PLANE 3\t1.0000\t0.0000\t-0.5000\t-5.0000 *MESH_VERTEX\n"
        "*COLLISION_PLANE 4\t0.0000\t1.0000\t0.0000\t2.5000\n");
    ASSERT_EQ(p.collisions->Count(), 1);
    const Volume& v = p.collisions->At(0);
    ASSERT_EQ(v.Count(), 2);
    EXPECT_EQ(v.At(0).number, 3);
    EXPECT_EQ(v.At(0).a, 1.0f);
    EXPECT_EQ(v.At(0).b, 0.0f);
    EXPECT_EQ(v.At(0).c, -0.5f);
    EXPECT_EQ(v.At(0).d, -5.0f);
    // The parse leaves this field at -1, although the volume is complete.
    EXPECT_EQ(v.At(0).plane, -1);
    EXPECT_EQ(v.At(1).d, 2.5f);
}

// A FACEMAP line names no vertices, so its three indices come from the number of face-map vertices
// read before it: 0 gives 0, 1, 2, then 3 gives 3, 4, 5, then 6 gives 6, 7, 8. This relies on each
// face map having exactly three vertices behind it.
TEST_F(AseParser, FaceMapsPointAtTheFaceMapVerticesReadSoFar) {
    ParsedScene p = parseText(std::string(kTriangleVertices) + R"(
		*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
		*MESH_FACE 1: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
		*MESH_FACE 2: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
		*MESH_FACEMAPLIST {
			*MESH_FACEMAP 0 {
				*MESH_FACEMAPVERT 0.0 10.0 0.5
				*MESH_FACEMAPVERT 1.0 11.0 0.5
				*MESH_FACEMAPVERT 2.0 12.0 0.5
			}
			*MESH_FACEMAP 1 {
				*MESH_FACEMAPVERT 3.0 13.0 0.5
				*MESH_FACEMAPVERT 4.0 14.0 0.5
				*MESH_FACEMAPVERT 5.0 15.0 0.5
			}
			*MESH_FACEMAP 2 {
				*MESH_FACEMAPVERT 6.0 16.0 0.5
				*MESH_FACEMAPVERT 7.0 17.0 0.5
				*MESH_FACEMAPVERT 8.0 18.0 0.5
			}
		}
	}
}
*GEOMOBJECT {
	*MESH_FACEMAP 0 {
	*MESH_FACEMAP 1 {
	*MESH_FACEMAP 2 {
}
)");
    ASSERT_EQ(p.scene->count(), 2);
    const GeomObject& o = *p.scene->at(0);
    ASSERT_EQ(o.tfaces.size(), 3u);
    ASSERT_EQ(o.tvertices.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        // FACEMAPVERT lines carry no number of their own; the index is their position within the
        // object.
        EXPECT_EQ(o.tvertices[i].index, i);
        EXPECT_EQ(o.tvertices[i].u, static_cast<float>(i));
        EXPECT_EQ(o.tvertices[i].w, 0.5f);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("face " + std::to_string(i));
        const TFace& t = o.tfaces[i];
        EXPECT_EQ(t.index, i);
        EXPECT_EQ(t.a, 3 * i);
        EXPECT_EQ(t.b, 3 * i + 1);
        EXPECT_EQ(t.c, 3 * i + 2);
        // For face 1 the coordinates are ua 3, va 13, ub 4 and vc 15. The vertices stand after the
        // FACEMAP line that refers to them, so they can only be looked up once they have been
        // read.
        const Face& f = o.faces[i];
        EXPECT_EQ(f.ua, static_cast<float>(3 * i));
        EXPECT_EQ(f.va, static_cast<float>(10 + 3 * i));
        EXPECT_EQ(f.ub, static_cast<float>(3 * i + 1));
        EXPECT_EQ(f.vc, static_cast<float>(12 + 3 * i));
    }
    // The counters start again with the next mesh object, and stand still without face-map vertices.
    const GeomObject& second = *p.scene->at(1);
    ASSERT_EQ(second.tfaces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(second.tfaces[i].index, i);
        EXPECT_EQ(second.tfaces[i].a, 0);
        EXPECT_EQ(second.tfaces[i].b, 1);
        EXPECT_EQ(second.tfaces[i].c, 2);
    }
}

// The first texture face belongs to the first face whatever number it carries: the one numbered 7
// serves face 0. Its corners name texture vertices 3, 2 and 1, giving (4, 5), (2, 3) and (0.75,
// 1).
TEST_F(AseParser, TextureFacesPairWithFacesByPosition) {
    ParsedScene p = parseText(std::string(kTriangleVertices) + R"(
		*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
		*MESH_FACE 1: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
		*MESH_TVERTLIST {
			*MESH_TVERT 0	0.5000	0.2500	0.0000
			*MESH_TVERT 1	0.7500	1.0000	0.0000
			*MESH_TVERT 2	2.0000	3.0000	0.0000
			*MESH_TVERT 3	4.0000	5.0000	0.0000
		}
		*MESH_TFACELIST {
			*MESH_TFACE 7	3	2	1
			*MESH_TFACE 0	0	1	99
		}
)");
    const GeomObject& o = *p.scene->at(0);
    ASSERT_EQ(o.tfaces.size(), 2u);
    EXPECT_EQ(o.tfaces[0].index, 7);
    const Face& f0 = o.faces[0];
    EXPECT_EQ(f0.ua, 4.0f);
    EXPECT_EQ(f0.va, 5.0f);
    EXPECT_EQ(f0.ub, 2.0f);
    EXPECT_EQ(f0.vb, 3.0f);
    EXPECT_EQ(f0.uc, 0.75f);
    EXPECT_EQ(f0.vc, 1.0f);
    const Face& f1 = o.faces[1];
    EXPECT_EQ(f1.ua, 0.5f);
    EXPECT_EQ(f1.va, 0.25f);
    EXPECT_EQ(f1.ub, 0.75f);
    // Texture vertex 99 does not exist, so this corner stays at 0 while the other two corners of
    // the same face are filled in.
    EXPECT_EQ(f1.uc, 0.0f);
    EXPECT_EQ(f1.vc, 0.0f);
    ASSERT_EQ(p.polyList->count(), 2);
    // The corner coordinates are passed on to the polygon's points in the order a, b, c.
    EXPECT_EQ(p.polyList->at(0)->points[0].u, 4.0f);
    EXPECT_EQ(p.polyList->at(0)->points[2].v, 1.0f);
}

// The four counts are the sizes of the object's lists after the scan, in the order of the checks
// below.
struct ScanCase {
    const char* name;
    const char* text;  // follows a GEOMOBJECT line
    size_t vertices, tvertices, normals, faces;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class FlatScan : public AseParser, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(FlatScan, RecordsReachingTheMeshObject) {
    // The leading GEOMOBJECT gives the records an object to go to; without it they would all be
    // dropped and every case would read zero.
    ParsedScene p = parseText(std::string("*GEOMOBJECT {\n") + GetParam().text);
    ASSERT_EQ(p.scene->count(), 1);
    const GeomObject& o = *p.scene->at(0);
    EXPECT_EQ(o.vertices.size(), GetParam().vertices);
    EXPECT_EQ(o.tvertices.size(), GetParam().tvertices);
    EXPECT_EQ(o.normals.size(), GetParam().normals);
    EXPECT_EQ(o.faces.size(), GetParam().faces);
}

// Most cases put a MESH_VERTEX behind another item on the same line: a vertex count of 0 shows
// that the item drops the rest of its line, a higher count that scanning goes on right behind it.
// A vertex, texture vertex, texture face or ambient colour leaves the rest to be read; a closing
// brace, a face normal, a count or an unknown keyword does not. An opening brace and loose digits
// are merely passed over. Keywords match as whole words, so MESH_FACELIST, MESH_FACE_LIST and
// MESH_FACEMAPVERT are not taken for MESH_FACE.
INSTANTIATE_TEST_SUITE_P(
    AseParser, FlatScan,
    ::testing::Values(
        ScanCase{"BraceSkipsItsLine", "} *MESH_VERTEX 0 1 2 3\n", 0, 0, 0, 0},
        ScanCase{"VertexLeavesTheLine", "*MESH_VERTEX 0 1 2 3 *MESH_VERTEX 1 4 5 6\n", 2, 0, 0, 0},
        ScanCase{"TVertLeavesTheLine", "*MESH_TVERT 0 1 2 3 *MESH_VERTEX 0 1 2 3\n", 1, 1, 0, 0},
        ScanCase{"TFaceLeavesTheLine", "*MESH_TFACE 0 1 2 3 *MESH_VERTEX 0 1 2 3\n", 1, 0, 0, 0},
        ScanCase{"AmbientLeavesTheLine", "*SCENE_AMBIENT_STATIC 0.1 0.2 0.3 *MESH_VERTEX 0 1 2 3\n", 1, 0, 0, 0},
        ScanCase{"FaceNormalSkipsItsLine", "*MESH_FACENORMAL 0 0 0 1 *MESH_VERTEX 0 1 2 3\n", 0, 0, 1, 0},
        ScanCase{"UnknownKeywordSkipsItsLine", "*NODE_NAME \"x\" *MESH_VERTEX 0 1 2 3\n", 0, 0, 0, 0},
        ScanCase{"CountsSkipTheirLine", "*MESH_NUMVERTEX 3 *MESH_VERTEX 0 1 2 3\n", 0, 0, 0, 0},
        ScanCase{"KeywordAmidDroppedCharacters", "{ 1 2 *MESH_VERTEX 0 1 2 3\n", 1, 0, 0, 0},
        ScanCase{"KeywordsAreCaseSensitive", "*mesh_vertex 0 1 2 3\n*Mesh_Face 0: A: 0 B: 0 C: 0\n", 0, 0, 0, 0},
        ScanCase{"FaceListIsNoFace", "*MESH_FACELIST 0: A: 0 B: 1 C: 2\n*MESH_FACE_LIST {\n", 0, 0, 0, 0},
        ScanCase{"FaceMapVertIsNoFace", "*MESH_FACEMAPVERT 0 0 0\n", 0, 1, 0, 0},
        ScanCase{"AsteriskThenBlankStillReadsTheWord", "* MESH_VERTEX 0 1 2 3\n", 1, 0, 0, 0},
        ScanCase{"NoFinalLineFeed", "*MESH_VERTEX 0 1 2 3", 1, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of these keywords writes to the current mesh object, and at this point there is none. They
// must neither fail nor create one.
TEST_F(AseParser, RecordsBeforeAnyGeomObjectAreDropped) {
    ParsedScene p = parseText(
        "*MESH_VERTEX 0 1 2 3\n*MESH_FACE 0: A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
        "*MESH_TVERT 0 1 1 1\n*MESH_TFACE 0 0 0 0\n*MESH_FACEMAP 0 {\n*MESH_FACEMAPVERT 0 0 0\n"
        "*MESH_FACENORMAL 0 0 0 1\n*MATERIAL_REF 3\n*WIREFRAME_COLOR 0 0 0\n");
    EXPECT_EQ(p.scene->count(), 0);
    EXPECT_EQ(p.polyList->count(), 0);
    // A MESH_VERTEX becomes a polyline point only after a LINEOBJECT, so it leaves no line here
    // either.
    EXPECT_EQ(p.lineList->Count(), 0);
    EXPECT_EQ(p.collisions->Count(), 0);
}

TEST_F(AseParser, EmptyInputGivesEmptyResults) {
    ParsedScene p = parseText("");
    // All five results exist even for an empty text, so users of a ParsedScene can go through them
    // without testing for null. The check is fatal because the lines below dereference them.
    ASSERT_TRUE(p.scene && p.cupboard && p.polyList && p.collisions && p.lineList);
    EXPECT_EQ(p.scene->count(), 0);
    EXPECT_EQ(p.cupboard->count(), 0);
    EXPECT_EQ(p.polyList->count(), 0);
}

}  // namespace
}  // namespace ase2bzm
