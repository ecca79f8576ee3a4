// What the scan notes for the warnings: an input that is no scene, counts an object declares and does not hold,
// records without an owner, and values kept although they are not finite; none of it changes what is read.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ase/AseParser.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

ParsedScene parseText(std::string text) {
    AseInput in(std::move(text));
    return parseAse(in, kDefaultDisplayClass);
}

struct WarningCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // the warnings, for an input called notes.md
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class ScanWarnings : public ::testing::TestWithParam<WarningCase> {
protected:
    test::TraceCapture trace_;
};

TEST_P(ScanWarnings, NamedOncePerKindInTheirOrder) {
    const ParsedScene p = parseText(GetParam().text);
    EXPECT_EQ(p.leftOut.lines("notes.md"), GetParam().lines);
    EXPECT_EQ(p.leftOut.empty(), GetParam().lines.empty());
}

const char* const kNoScene = "'notes.md' holds no ASE scene: the level is empty";

// Four faces written without their two last labels: each line reads the next one's keyword and number as its
// smoothing label and value, then ':' as its material label, and the rest of that line is dropped.
const char* const kUnlabelledFaces = R"(*GEOMOBJECT {
	*NODE_NAME "Box01"
	*MESH {
		*MESH_NUMVERTEX 3
		*MESH_NUMFACES 4
		*MESH_VERTEX 0 0 0 0
		*MESH_VERTEX 1 1 0 0
		*MESH_VERTEX 2 0 1 0
		*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1
		*MESH_FACE 1: A: 0 B: 2 C: 1 AB: 1 BC: 1 CA: 1
		*MESH_FACE 2: A: 1 B: 0 C: 2 AB: 1 BC: 1 CA: 1
		*MESH_FACE 3: A: 1 B: 2 C: 0 AB: 1 BC: 1 CA: 1
	}
}
)";

INSTANTIATE_TEST_SUITE_P(
    AseParser, ScanWarnings,
    ::testing::Values(
        WarningCase{"EmptyInput", "", {kNoScene}},
        // A list item's asterisk reads the word after it, an emphasis the word with its closing asterisk.
        WarningCase{"Markdown", "# Notes\n\n* a list item\n*emphasis* and **bold** text\n", {kNoScene}},
        WarningCase{"BinaryBytes",
                    std::string("\x7F"
                                "ELF\x02\x01\x01\0\0*\x90\x90*\0MESH_FACE\xFF",
                                24),
                    {kNoScene}},
        // An export of an empty scene is a scene; so is any input with a keyword the scan acts on or knows.
        WarningCase{"EmptyExport", "*SCENE {\n\t*SCENE_FILENAME \"empty.max\"\n}\n", {}},
        WarningCase{"OnlyAKnownKeyword", "*MESH_VERTEXNORMAL 0 0.0 0.0 1.0\n", {}},
        WarningCase{"UnlabelledFacesSwallowTheirNeighbours",
                    kUnlabelledFaces,
                    {"object 1 'Box01' declares 4 faces and has 2: its face lines lack *MESH_SMOOTHING or "
                     "*MESH_MTLID, and each took the next face for them"}},
        // Unnamed; one count of each kind missed, in the fixed order of the kinds. More faces than declared
        // need no hint.
        WarningCase{"EveryKindOfCount",
                    "*GEOMOBJECT {\n*MESH_NUMVERTEX 4\n*MESH_NUMFACES 0\n*MESH_NUMTVERTEX 2\n*MESH_NUMTVFACES 1\n"
                    "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n"
                    "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                    "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 0 0 0\n*MESH_TVERT 2 0 0 0\n}\n",
                    {"object 1 declares 0 faces and has 1", "object 1 declares 4 vertices and has 3",
                     "object 1 declares 2 texture vertices and has 3", "object 1 declares 1 texture face and has 0"}},
        // The first name after *GEOMOBJECT is the object's; its transform's and a later shape's are not. An
        // object that holds what it declares is not named.
        WarningCase{"ObjectsNumberedAndNamedByTheirFirstNodeName",
                    "*GEOMOBJECT {\n*NODE_NAME \"first\"\n*MESH_NUMVERTEX 1\n*MESH_VERTEX 0 0 0 0\n}\n"
                    "*GEOMOBJECT {\n*NODE_NAME \"Box 02\"  \r\n*NODE_TM {\n*NODE_NAME \"transform\"\n}\n"
                    "*MESH_NUMVERTEX 2\n*MESH_VERTEX 0 0 0 0\n}\n*SHAPEOBJECT {\n*NODE_NAME \"wire\"\n}\n",
                    {"object 2 'Box 02' declares 2 vertices and has 1"}},
        // A second mapping channel declares its own texture vertices, which the flat scan adds to the first's.
        WarningCase{"DeclarationsAddUp",
                    "*GEOMOBJECT {\n*MESH_NUMTVERTEX 1\n*MESH_TVERT 0 0 0 0\n*MESH_MAPPINGCHANNEL 2 {\n"
                    "*MESH_NUMTVERTEX 2\n*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 0 0 0\n*MESH_TVERT 2 0 0 0\n}\n}\n",
                    {"object 1 declares 3 texture vertices and has 4"}},
        // A count is read from its own line only: the number opening the next line is no declaration, and the
        // vertex after it is read as it always was.
        WarningCase{"CountOnItsOwnLineOnly",
                    "*GEOMOBJECT {\n*MESH_NUMVERTEX 2\n*MESH_NUMFACES\n3 *MESH_VERTEX 0 1 2 3\n",
                    {"object 1 declares 2 vertices and has 1"}},
        // Line points before the object are no vertices; a plane past its volume's count joins that volume.
        WarningCase{
            "RecordsWithoutAnOwner",
            "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 1 2 3\n"
            "*MESH_FACE 0: A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
            "*MESH_TVERT 0 1 1 1\n*MESH_FACEMAPVERT 0 0 0\n*MESH_TFACE 0 0 0 0\n*MESH_FACEMAP 0 {\n"
            "*COLLISION_PLANE 0 1 0 0 0\n*COLLISION_PLANES 1\n*COLLISION_PLANE 0 1 0 0 0\n"
            "*COLLISION_PLANE 1 0 1 0 0\n*LINEOBJECT {\n*MESH_VERTEX 0 1 1 1\n*MESH_VERTEX 1 2 2 2\n}\n"
            "*GEOMOBJECT {\n}\n",
            {"1 face left out: read before any object", "2 vertices left out: read before any object",
             "2 texture vertices left out: read before any object", "2 texture faces left out: read before any object",
             "1 collision plane left out: read before any collision volume"}},
        // A diffuse colour with no material to take it is dropped, not kept.
        WarningCase{"NotFiniteValuesKept",
                    "*MATERIAL_DIFFUSE 1e999 0 0\n*MATERIAL 0 {\n*MATERIAL_DIFFUSE 0.5 -1e999 0.5\n}\n"
                    "*GEOMOBJECT {\n*MESH_TVERT 0 1e999 0 0\n*MESH_TVERT 1 0 0 -1e999\n*MESH_TVERT 2 0.5 0.5 0\n"
                    "*MESH_FACEMAPVERT 1e999 0 0\n*WIREFRAME_COLOR 0 0 1e999\n*LINECOLOR 1e999 1 1\n"
                    "*COLLISION_PLANES 2\n*COLLISION_PLANE 0 0 0 1 1e999\n*COLLISION_PLANE 1 0 0 1 0\n}\n",
                    {"3 texture vertices with a value that is not a finite number: kept as read",
                     "3 colours with a value that is not a finite number: kept as read",
                     "1 collision plane with a value that is not a finite number: kept as read"}}),
    [](const auto& info) { return std::string(info.param.name); });

class AseParserWarnings : public ::testing::Test {
protected:
    test::TraceCapture trace_;
};

// The faces read are the scan's as ever: 0 and 2, each with the next line's number as its smoothing group.
TEST_F(AseParserWarnings, UnlabelledFacesAreReadAsBefore) {
    const ParsedScene p = parseText(kUnlabelledFaces);
    ASSERT_EQ(p.scene->count(), 1);
    const std::vector<Face>& faces = p.scene->at(0)->faces;
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].index, 0);
    EXPECT_EQ(faces[0].smoothing, 1);
    EXPECT_EQ(faces[0].materialId, 0);
    EXPECT_EQ(faces[1].index, 2);
    EXPECT_EQ(faces[1].smoothing, 3);
    EXPECT_EQ(faces[1].c, 2);
}

TEST_F(AseParserWarnings, NotFiniteValuesReachTheirRecords) {
    const ParsedScene p = parseText(
        "*MATERIAL 0 {\n*MATERIAL_DIFFUSE 0.5 -1e999 0.5\n}\n*GEOMOBJECT {\n*MESH_TVERT 0 1e999 0 0\n"
        "*COLLISION_PLANES 1\n*COLLISION_PLANE 0 0 0 1 -1e999\n");
    ASSERT_EQ(p.cupboard->count(), 1);
    EXPECT_EQ(p.cupboard->at(0)->green(), -INFINITY);
    ASSERT_EQ(p.scene->count(), 1);
    ASSERT_EQ(p.scene->at(0)->tvertices.size(), 1u);
    EXPECT_EQ(p.scene->at(0)->tvertices[0].u, INFINITY);
    ASSERT_EQ(p.collisions->Count(), 1);
    ASSERT_EQ(p.collisions->At(0).Count(), 1);
    EXPECT_EQ(p.collisions->At(0).At(0).d, -INFINITY);
}

}  // namespace
}  // namespace ase2bzm
