// Tests of the ASE reader on one small scene: line-end styles, a missing final line feed, and every truncation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ase/AseParser.h"
#include "core/RunContext.h"
#include "geometry/PolyList.h"
#include "output/Coll.h"
#include "output/Lines.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

// No face normals and no face maps: a prefix ending on "*MESH_FACE" of such a keyword would read as one more face.
const char* const kSmallScene = R"(*3DSMAX_ASCIIEXPORT	200
*COMMENT "small scene"
*SCENE {
	*SCENE_FILENAME "small.max"
	*SCENE_AMBIENT_STATIC 0.0000	0.0000	0.0000
}
*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*MATERIAL_NAME "walls"
		*MATERIAL_DIFFUSE 0.5000	0.5000	0.5000
		*NUMSUBMTLS 1
		*SUBMATERIAL 0 {
			*MATERIAL_DIFFUSE 0.2500	0.5000	1.0000
			*MAP_DIFFUSE {
				*BITMAP "C:\maps\brick wall.tga"
			}
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "Box01"
	*MESH {
		*MESH_NUMVERTEX 4
		*MESH_NUMFACES 2
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	-1.0000	-1.0000	0.0000
			*MESH_VERTEX    1	1.0000	-1.0000	0.0000
			*MESH_VERTEX    2	1.0000	1.0000	0.0000
			*MESH_VERTEX    3	-1.0000	1.0000	0.0000
		}
		*MESH_FACE_LIST {
			*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
			*MESH_FACE    1:    A:    0 B:    2 C:    3 AB:    1 BC:    1 CA:    0	 *MESH_SMOOTHING 1,2 	*MESH_MTLID 0
		}
		*MESH_NUMTVERTEX 4
		*MESH_TVERTLIST {
			*MESH_TVERT 0	0.0000	0.0000	0.0000
			*MESH_TVERT 1	1.0000	0.0000	0.0000
			*MESH_TVERT 2	1.0000	1.0000	0.0000
			*MESH_TVERT 3	0.0000	1.0000	0.0000
		}
		*MESH_NUMTVFACES 2
		*MESH_TFACELIST {
			*MESH_TFACE 0	0	1	2
			*MESH_TFACE 1	0	2	3
		}
	}
	*MATERIAL_REF 0
	*WIREFRAME_COLOR 0.2500	0.7500	0.5000
}
*DISPLAY_CLASS 4
*GEOMOBJECT {
	*MESH {
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.0000	0.0000	1.0000
			*MESH_VERTEX    1	0.0000	1.0000	1.0000
			*MESH_VERTEX    2	1.0000	0.0000	1.0000
		}
		*MESH_FACE_LIST {
			*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 0 *MESH_MTLID 1
		}
	}
}
*SHAPEOBJECT {
	*SHAPE_LINE 0 {
		*SHAPE_VERTEXCOUNT 3
		*SHAPE_VERTEX_KNOT	0	0.0000	0.0000	0.0000
		*SHAPE_VERTEX_KNOT	1	0.0000	0.0000	2.0000
		*SHAPE_VERTEX_KNOT	2	2.0000	0.0000	2.0000
	}
}
*COLLISION_VOLUMES 1
*COLLISION_PLANES 2
*COLLISION_PLANE 0	1.0000	0.0000	0.0000	-4.0000
*COLLISION_PLANE 1	-1.0000	0.0000	0.0000	-4.0000
)";

// The text is taken by value and moved into the input, so literals, substrings and whole strings
// can be passed alike. Each call builds a fresh AseInput, so no reading position carries over from
// one parse to the next.
ParsedScene parseText(std::string text) {
    AseInput in(std::move(text));
    return parseAse(in, kDefaultDisplayClass);
}

// Only line feeds gain a carriage return in front. The text passed in must therefore hold bare
// line feeds, as kSmallScene does; a text already in CRLF form would come out with two carriage
// returns per line.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out.push_back('\r');
        out.push_back(ch);
    }
    return out;
}

// Everything a parse produced, as text, so that two parses can be compared whole.
std::string describe(const ParsedScene& p) {
    std::ostringstream s;
    for (int i = 0; i < p.cupboard->count(); ++i) {
        const MaterialView m = *p.cupboard->at(i);
        // The brackets keep an empty texture name, or one with blanks at its ends, visible in the
        // compared text.
        s << "material " << m.number << " " << m.subNumber << " [" << m.texture() << "] " << m.red() << " " << m.green()
          << " " << m.blue() << "\n";
    }
    for (int o = 0; o < p.scene->count(); ++o) {
        const GeomObject& g = *p.scene->at(o);
        for (const Vertex& v : g.vertices) s << "vertex " << v.index << " " << v.x << " " << v.y << " " << v.z << "\n";
        for (const Face& f : g.faces)
            s << "face " << f.index << " " << f.a << " " << f.b << " " << f.c << " " << f.smoothing << " "
              << f.materialId << " " << f.displayClass << " " << f.ua << " " << f.va << " " << f.ub << " " << f.vb
              << " " << f.uc << " " << f.vc << " " << f.materialRef << " " << f.red << " " << f.green << " " << f.blue
              << "\n";
        // Counts are enough here, because the coordinates that faces take from their texture faces
        // are already printed with each face as ua to vc.
        s << "tverts " << g.tvertices.size() << " tfaces " << g.tfaces.size() << " normals " << g.normals.size()
          << "\n";
    }
    for (int i = 0; i < p.lineList->Count(); ++i) {
        const GPLLine& l = *p.lineList->At(i);
        s << "line " << l.x1 << " " << l.y1 << " " << l.z1 << " " << l.x2 << " " << l.y2 << " " << l.z2 << "\n";
    }
    // The volume index goes in front of each plane, so a plane that moved from one volume to
    // another changes the text even if its own numbers stay the same.
    for (int v = 0; v < p.collisions->Count(); ++v)
        for (int i = 0; i < p.collisions->At(v).Count(); ++i) {
            const VolumePlane& pl = p.collisions->At(v).At(i);
            s << "plane " << v << " " << pl.number << " " << pl.a << " " << pl.b << " " << pl.c << " " << pl.d << "\n";
        }
    s << "polys " << p.polyList->count() << "\n";
    return s.str();
}

class AseInputEnds : public ::testing::Test {
protected:
    // As a fixture member, the capture is in place before a test body starts and lasts until it
    // ends, so it covers every parse in between, including the hundreds in the truncation loop.
    test::TraceCapture trace_;
};

// The expected values are worked out by hand from kSmallScene, which gives the comparisons in the
// next test a known starting point: two equal descriptions alone would not show that either is
// right.
TEST_F(AseInputEnds, SmallSceneReadsAsWorkedOut) {
    ParsedScene p = parseText(kSmallScene);
    ASSERT_EQ(p.cupboard->count(), 2);
    EXPECT_EQ(p.cupboard->textureName(0, 0), "C:\\maps\\brick wall.tga");
    // Entry 1 is the sub-material with its own diffuse blue of 1.0; the parent's 0.5 would show up
    // here if the two were mixed up.
    EXPECT_EQ(p.cupboard->at(1)->blue(), 1.0f);
    ASSERT_EQ(p.scene->count(), 2);
    const GeomObject& box = *p.scene->at(0);
    ASSERT_EQ(box.vertices.size(), 4u);
    ASSERT_EQ(box.faces.size(), 2u);
    const Face& f1 = box.faces[1];
    // The face line reads "1,2", and the first number of the list is the one kept.
    EXPECT_EQ(f1.smoothing, 1);
    EXPECT_EQ(f1.materialId, 0);
    EXPECT_EQ(f1.materialRef, 0);
    // DISPLAY_CLASS 4 stands after this object, so its faces still carry the default passed in by
    // parseText, which is 3.
    EXPECT_EQ(f1.displayClass, 3);
    EXPECT_EQ(f1.green, 0.75f);
    // Texture face 1 names texture vertices 0, 2 and 3, so the corners get (0, 0), (1, 1) and (0,
    // 1).
    EXPECT_EQ(f1.ua, 0.0f);
    EXPECT_EQ(f1.ub, 1.0f);
    EXPECT_EQ(f1.vb, 1.0f);
    EXPECT_EQ(f1.uc, 0.0f);
    EXPECT_EQ(f1.vc, 1.0f);
    const Face& other = p.scene->at(1)->faces.at(0);
    EXPECT_EQ(other.displayClass, 4);
    EXPECT_EQ(other.materialId, 1);
    // The second object has no MATERIAL_REF line, and -1 is what a face holds until one is read.
    EXPECT_EQ(other.materialRef, -1);
    EXPECT_EQ(p.polyList->count(), 3);
    // Three knots on one shape line make two segments.
    EXPECT_EQ(p.lineList->Count(), 2);
    ASSERT_EQ(p.collisions->Count(), 1);
    EXPECT_EQ(p.collisions->At(0).Count(), 2);
    EXPECT_EQ(p.collisions->At(0).At(1).a, -1.0f);
}

TEST_F(AseInputEnds, LineEndStylesAndMissingFinalLineFeedReadTheSame) {
    const std::string lf = kSmallScene;
    const std::string want = describe(parseText(lf));
    const std::string crlf = withCrlf(lf);
    EXPECT_EQ(describe(parseText(crlf)), want);
    // Without the line feed the text ends right after the last digit of the final plane, so that
    // number has to be closed by the end of the input.
    EXPECT_EQ(describe(parseText(lf.substr(0, lf.size() - 1))), want);
    EXPECT_EQ(describe(parseText(crlf.substr(0, crlf.size() - 2))), want);
    // The carriage return ends a text like any control character.
    ParsedScene p = parseText(crlf);
    ASSERT_EQ(p.cupboard->count(), 2);
    EXPECT_EQ(p.cupboard->at(1)->texture(), "C:\\maps\\brick wall.tga");
}

// Faces on the complete lines of a text, counted from the text itself.
int completeFaceLines(const std::string& text) {
    int faces = 0;
    size_t start = 0;
    // The loop advances only while a line feed is found, so an unfinished last line is never
    // counted. For "a\nb" it looks at "a" and stops.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        size_t first = text.find_first_not_of(" \t", start);
        // The 11 characters include the blank after the keyword, which keeps "*MESH_FACE_LIST {"
        // out of the count. A blank line has first equal to end and is passed over.
        if (first < end && text.compare(first, 11, "*MESH_FACE ") == 0) ++faces;
    }
    return faces;
}

TEST_F(AseInputEnds, EveryTruncationParsesWithinTheWholeScene) {
    const std::string whole = kSmallScene;
    // Checks the helper against the known total of two faces plus one before the loop relies on
    // it.
    ASSERT_EQ(completeFaceLines(whole), 3);
    // Runs from the empty text up to and including the whole scene, so cuts inside keywords,
    // numbers, quoted names and blocks all occur.
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::string prefix = whole.substr(0, length);
        ParsedScene p = parseText(prefix);
        SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
        // A cut may lose records but must not invent any, so the counts of the whole scene are
        // upper limits. Inside a line nothing sharper is asked, since a face cut in its last
        // number may still be read.
        ASSERT_LE(p.polyList->count(), 3);
        ASSERT_LE(p.scene->count(), 2);
        ASSERT_LE(p.lineList->Count(), 2);
        ASSERT_LE(p.collisions->Count(), 1);
        ASSERT_LE(p.cupboard->count(), 2);
        // Cut at a line end, the faces are exactly those of the complete face lines, since every
        // face's vertices come before it.
        if (length > 0 && prefix.back() == '\n') {
            ASSERT_EQ(p.polyList->count(), completeFaceLines(prefix));
        }
    }
}

}  // namespace
}  // namespace ase2bzm
