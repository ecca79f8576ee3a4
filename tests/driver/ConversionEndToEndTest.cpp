// End-to-end conversions of small scenes and of the box room example: the BZM bytes, the standard output and the
// trace log.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "output/RecordIO.h"
#include "support/Bytes.h"

namespace ase2bzm::e2e {
namespace {

// One material, diffuse (1, 0.5, 0), bitmap C:\maps\brick.tga; one triangle (0,0,0) (1,0,0) (0,1,0).
constexpr const char* kBrickTriangle = R"(*3DSMAX_ASCIIEXPORT	200
*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*MATERIAL_NAME "brick"
		*MATERIAL_DIFFUSE 1.0000	0.5000	0.0000
		*MAP_DIFFUSE {
			*BITMAP "C:\maps\brick.tga"
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "tri"
	*MESH {
		*MESH_NUMVERTEX 3
		*MESH_NUMFACES 1
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.0000	0.0000	0.0000
			*MESH_VERTEX    1	1.0000	0.0000	0.0000
			*MESH_VERTEX    2	0.0000	1.0000	0.0000
		}
		*MESH_FACE_LIST {
			*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
		}
		*MESH_NUMTVERTEX 0
	}
	*MATERIAL_REF 0
}
)";

constexpr const char* kBrickMaterial = R"(*MATERIAL_LIST {
	*MATERIAL 0 {
		*MATERIAL_DIFFUSE 1.0000	0.5000	0.0000
		*MAP_DIFFUSE {
			*BITMAP "C:\maps\brick.tga"
		}
	}
}
)";

std::string node5Dump(int id, const char* text, int classId) {
    char line[160];
    std::snprintf(line, sizeof line, "[0x  5]: string id: %4d, '%s', class :%4d\n", id, text, classId);
    return line;
}

struct DumpCorner {
    int vertex;
    double tx, ty;
};

std::string node81FDump(unsigned colour, std::initializer_list<DumpCorner> corners) {
    char line[160];
    std::snprintf(line, sizeof line, "[0x81F]: col 0x%08X, %3d vertices\n", colour, int(corners.size()));
    std::string text = line;
    int k = 0;
    for (const DumpCorner& c : corners) {
        std::snprintf(line, sizeof line, "[%4d]: vtx: %6d, tx,ty: (%4.2f, %4.2f)\n", k++, c.vertex, c.tx, c.ty);
        text += line;
    }
    return text + "\n";
}

// The dumps of a one-polygon list of an untextured brick triangle over the vertices v0, v1, v2.
std::string brickPolyDump(int v0, int v1, int v2) {
    return "PolyList::CreateBZM.  Number of polys:    1\n" + node5Dump(0, "brick", 3) +
           node81FDump(0xFF007FFF, {{v0, 0, 0}, {v1, 0, 0}, {v2, 0, 0}});
}

const std::string kBrickTriangleStdout = "...end PolyList creation \n@@ type 6\n" + brickPolyDump(0, 1, 2);

// Node81F of an untextured brick triangle: colour bytes FF 7F 00 FF, three (0, 0) pairs, the vertex indices.
Words& brickTriangle81F(Words& w, int v0, int v1, int v2) {
    return w.i(0x81F).i(0).i(0xFF007FFF).i(3).f(0).f(0).f(0).f(0).f(0).f(0).i(v0).i(v1).i(v2);
}

// The lines of the log that carry the build's decisions and the conversion's flags, in order.
std::vector<std::string> decisionLines(const std::string& log) {
    static const char* const prefixes[] = {"Plane of best splitter", "Side of poly", "BSP'ing", "Recursion", "##"};
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(at, end - at);
        for (const char* p : prefixes)
            if (line.rfind(p, 0) == 0) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

struct Converted {
    RunResult run;
    std::string bzm;
    std::string log;
};

Converted convert(const std::string& scene) {
    Workspace ws;
    Converted c;
    ws.put("scene.ase", scene);
    c.run = ws.run({"scene.ase", "scene.bzm"});
    c.bzm = readFile(ws.work() / "scene.bzm");
    c.log = readFile(ws.log());
    EXPECT_TRUE(soundBzm(c.bzm));
    return c;
}

TEST(ConversionEndToEnd, BrickTriangleGivesThe220ByteFileItsDumpsAndItsLog) {
    Converted c = convert(kBrickTriangle);
    ASSERT_EQ(c.run.status, 0) << c.run.out << c.run.err;
    Words w;
    w.i(kTagBZM4).i(1).i(208);
    w.i(kTagXYZS).i(0).i(48).vertex(0, 0, 0).vertex(1, 0, 0).vertex(0, 1, 0);
    w.i(kTagPLAN).i(0).i(16).plane(0, 0, 1, -0.0f);
    w.i(kTagSTRN).i(0).i(7).raw(std::string("brick\0\x7F ", 8));
    w.i(kTagPRIM).i(0).i(88);
    w.i(76);
    brickTriangle81F(w, 0, 1, 2);  // PRIM offset 4
    w.i(5).i(4).i(5).i(0).i(3);    // 56
    w.i(6).i(0).i(56);             // 76
    ASSERT_EQ(w.size(), 220u);
    EXPECT_TRUE(sameBytes(c.bzm, w));
    EXPECT_EQ(c.run.out, kBrickTriangleStdout);
    EXPECT_EQ(c.run.err, "");
    EXPECT_EQ(c.log, kUnitTriangleLog);
}

TEST(ConversionEndToEnd, CollisionVolumesFollowTheTreeAndShareEqualPlanes) {
    // Plane 7 equals the triangle's plane except for the sign of d, planes 8 and 9 equal each other: all three
    // reuse entries, so the collision tree adds one plane, after the tree's.
    const std::string scene = std::string(kBrickTriangle) + R"(*COLLISION_VOLUMES 2 {
	*COLLISION_PLANES 2 {
		*COLLISION_PLANE 7	0.0000	0.0000	1.0000	0.0000
		*COLLISION_PLANE 8	1.0000	0.0000	0.0000	-5.0000
	}
	*COLLISION_PLANES 1 {
		*COLLISION_PLANE 9	1.0000	0.0000	0.0000	-5.0000
	}
}
)";
    Converted c = convert(scene);
    ASSERT_EQ(c.run.status, 0) << c.run.out << c.run.err;
    Words w;
    w.i(kTagBZM4).i(1).i(372);
    w.i(kTagXYZS).i(0).i(48).vertex(0, 0, 0).vertex(1, 0, 0).vertex(0, 1, 0);
    w.i(kTagPLAN).i(0).i(32).plane(0, 0, 1, -0.0f).plane(1, 0, 0, -5);
    w.i(kTagSTRN).i(0).i(17).raw(std::string("brick\0collision\0\x7F   ", 20));
    w.i(kTagPRIM).i(0).i(84 + 4 + 116);
    w.i(76);
    brickTriangle81F(w, 0, 1, 2);        // 4
    w.i(5).i(4).i(5).i(0).i(3);          // 56
    w.i(6).i(0).i(56);                   // 76: end of the main tree, T = 84
    w.i(16).i(1).i(7).i(6).i(0).i(88);   // 88, 100
    w.i(16).i(1).i(8).i(6).i(1).i(112);  // 112, 124
    w.i(4).i(2).i(100).i(124);           // 136: first volume
    w.i(16).i(1).i(9).i(6).i(1).i(152);  // 152, 164
    w.i(4).i(1).i(164);                  // 176: second volume
    w.i(4).i(2).i(136).i(176);           // 188: collision root
    w.i(kTagHAND).i(0).i(8).i(6).i(188);
    ASSERT_EQ(w.size(), 384u);
    EXPECT_TRUE(sameBytes(c.bzm, w));
    EXPECT_EQ(c.run.out, kBrickTriangleStdout);
    EXPECT_EQ(c.log, kUnitTriangleLog);
}

TEST(ConversionEndToEnd, LineCrossingAPlaneNodeAddsOnlyTheCrossingThatReachesAChild) {
    // Triangles at z = 0 and z = 1, both facing +z: the root keeps z = 0 on its own plane with z = 1 in front,
    // a Node9 without a back child. The line from z = 3 to z = -1 crosses z = 0 at t = 0.75; the front piece
    // reaches the Node6 of z = 1, which drops it as crossing, so (0.25, 0.25, 1) never enters the pool.
    const std::string scene = std::string(kBrickMaterial) + R"(*GEOMOBJECT {
	*MESH {
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.0000	0.0000	0.0000
			*MESH_VERTEX    1	1.0000	0.0000	0.0000
			*MESH_VERTEX    2	0.0000	1.0000	0.0000
			*MESH_VERTEX    3	0.0000	0.0000	1.0000
			*MESH_VERTEX    4	1.0000	0.0000	1.0000
			*MESH_VERTEX    5	0.0000	1.0000	1.0000
		}
		*MESH_FACE_LIST {
			*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
			*MESH_FACE    1:    A:    3 B:    4 C:    5 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
		}
	}
	*MATERIAL_REF 0
}
*SHAPEOBJECT {
	*NODE_NAME "wire"
	*SHAPE_LINECOUNT 1
	*SHAPE_LINE 0 {
		*SHAPE_VERTEXCOUNT 2
		*SHAPE_VERTEX_KNOT    0	0.2500	0.2500	3.0000
		*SHAPE_VERTEX_KNOT    1	0.2500	0.2500	-1.0000
	}
}
)";
    Converted c = convert(scene);
    ASSERT_EQ(c.run.status, 0) << c.run.out << c.run.err;
    Words w;
    w.i(kTagBZM4).i(1).i(412);
    w.i(kTagXYZS).i(0).i(9 * 16);
    w.vertex(0, 0, 1).vertex(1, 0, 1).vertex(0, 1, 1);   // the front child's triangle is converted first
    w.vertex(0, 0, 0).vertex(1, 0, 0).vertex(0, 1, 0);   // then the root's own
    w.vertex(0.25f, 0.25f, 3).vertex(0.25f, 0.25f, -1);  // line ends
    w.vertex(0.25f, 0.25f, 0);                           // crossing with z = 0
    w.i(kTagPLAN).i(0).i(32).plane(0, 0, 1, -1).plane(0, 0, 1, -0.0f);
    w.i(kTagSTRN).i(0).i(7).raw(std::string("brick\0\x7F ", 8));
    w.i(kTagPRIM).i(0).i(180);
    w.i(160);
    brickTriangle81F(w, 0, 1, 2);    // 4
    w.i(5).i(4).i(5).i(0).i(3);      // 56
    w.i(6).i(0).i(56);               // 76
    brickTriangle81F(w, 3, 4, 5);    // 88
    w.i(5).i(88).i(5).i(0).i(3);     // 140
    w.i(9).i(1).i(76).i(140).i(-1);  // 160: root, no back child
    ASSERT_EQ(w.size(), 424u);
    EXPECT_TRUE(sameBytes(c.bzm, w));
    EXPECT_EQ(c.run.out,
              "...end PolyList creation \n@@ type 9\n@@ type 6\n" + brickPolyDump(0, 1, 2) + brickPolyDump(3, 4, 5));
    EXPECT_EQ(decisionLines(c.log), (std::vector<std::string>{
                                        "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -0.000000",
                                        "Side of poly [    0]: 2 (xdOnFront)",
                                        "Side of poly [    1]: 0 (xdInFront)",
                                        "BSP'ing infront.",
                                        "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -1.000000",
                                        "Side of poly [    0]: 2 (xdOnFront)",
                                        "##    1    1    0    0 ##",
                                        "##    0    1    0    0 ##",
                                    }));
}

TEST(ConversionEndToEnd, DegenerateSplitterGivesNodeBsWithTheirSplitterAppendedEachTime) {
    // D is collinear at z = 5, so its plane is z = 0 (d = +0) and D lies in front of it. The root picks D
    // (score 0), sends D and A (z = 10) to the front and B (z = -10) to the back: nothing on its plane, a NodeB.
    // The front child picks D again (tie with A, D first), sends both to the front, and that child repeats
    // those counts and stalls: a NodeB without back child over the leftover Node4 {D, A}.
    // Both NodeBs append z = 0 as a new entry, although an equal one exists after the first.
    const std::string scene = std::string(kBrickMaterial) + R"(*GEOMOBJECT {
	*MESH {
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.0000	0.0000	5.0000
			*MESH_VERTEX    1	1.0000	0.0000	5.0000
			*MESH_VERTEX    2	2.0000	0.0000	5.0000
			*MESH_VERTEX    3	0.0000	0.0000	10.0000
			*MESH_VERTEX    4	1.0000	0.0000	10.0000
			*MESH_VERTEX    5	0.0000	1.0000	10.0000
			*MESH_VERTEX    6	0.0000	0.0000	-10.0000
			*MESH_VERTEX    7	1.0000	0.0000	-10.0000
			*MESH_VERTEX    8	0.0000	1.0000	-10.0000
		}
		*MESH_FACE_LIST {
			*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
			*MESH_FACE    1:    A:    3 B:    4 C:    5 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
			*MESH_FACE    2:    A:    6 B:    7 C:    8 AB:    1 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
		}
	}
	*MATERIAL_REF 0
}
*SHAPEOBJECT {
	*SHAPE_LINECOUNT 1
	*SHAPE_LINE 0 {
		*SHAPE_VERTEXCOUNT 2
		*SHAPE_VERTEX_KNOT    0	0.5000	0.5000	1.0000
		*SHAPE_VERTEX_KNOT    1	0.5000	0.5000	-1.0000
	}
}
)";
    Converted c = convert(scene);
    ASSERT_EQ(c.run.status, 0) << c.run.out << c.run.err;
    Words w;
    w.i(kTagBZM4).i(1).i(576);
    w.i(kTagXYZS).i(0).i(12 * 16);
    w.vertex(0, 0, 5).vertex(1, 0, 5).vertex(2, 0, 5);
    w.vertex(0, 0, 10).vertex(1, 0, 10).vertex(0, 1, 10);
    w.vertex(0, 0, -10).vertex(1, 0, -10).vertex(0, 1, -10);
    w.vertex(0.5f, 0.5f, 1).vertex(0.5f, 0.5f, -1);
    // The root's z = 0 splits the line at t = 0.5; a plane y = 0 would pass it on whole.
    w.vertex(0.5f, 0.5f, 0);
    w.i(kTagPLAN).i(0).i(48).plane(0, 0, 1, 0).plane(0, 0, 1, 10).plane(0, 0, 1, 0);
    w.i(kTagSTRN).i(0).i(7).raw(std::string("brick\0\x7F ", 8));
    w.i(kTagPRIM).i(0).i(280);
    w.i(264);
    brickTriangle81F(w, 0, 1, 2);  // 4
    w.i(5).i(4).i(5).i(0).i(3);    // 56
    brickTriangle81F(w, 3, 4, 5);  // 76
    w.i(5).i(76).i(5).i(0).i(3);   // 128
    w.i(4).i(2).i(56).i(128);      // 148: the leftover list
    w.i(11).i(0).i(148).i(-1);     // 164: front NodeB, plane entry 0
    brickTriangle81F(w, 6, 7, 8);  // 180
    w.i(5).i(180).i(5).i(0).i(3);  // 232
    w.i(6).i(1).i(232);            // 252
    w.i(11).i(2).i(164).i(252);    // 264: root NodeB, plane entry 2
    ASSERT_EQ(w.size(), 588u);
    EXPECT_TRUE(sameBytes(c.bzm, w));

    const std::string pair0 = node5Dump(0, "brick", 3) + node81FDump(0xFF007FFF, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const std::string pair1 = node5Dump(0, "brick", 3) + node81FDump(0xFF007FFF, {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(c.run.out,
              "...end PolyList creation \n@@ type B\n@@ type B\n"
              "PolyList::CreateBZM.  Number of polys:    2\n" +
                  pair0 + "N*!F: \n" + node81FDump(0xFF007FFF, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}) + pair1 + "N*!F: \n" +
                  node81FDump(0xFF007FFF, {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}}) + "@@ type 6\n" + brickPolyDump(6, 7, 8));
    EXPECT_EQ(c.run.err, "");
    EXPECT_EQ(decisionLines(c.log),
              (std::vector<std::string>{
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x 0.000000",
                  "Side of poly [    0]: 0 (xdInFront)",
                  "Side of poly [    1]: 0 (xdInFront)",
                  "Side of poly [    2]: 1 (xdInBack)",
                  "BSP'ing infront.",
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x 0.000000",
                  "Side of poly [    0]: 0 (xdInFront)",
                  "Side of poly [    1]: 0 (xdInFront)",
                  "BSP'ing infront.",
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x 0.000000",
                  "Side of poly [    0]: 0 (xdInFront)",
                  "Side of poly [    1]: 0 (xdInFront)",
                  "Recursion occured, number of polys= 2(infront), 0(onfront), 0(onback), 0(inback)",
                  "BSP'ing inback.",
                  "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x 10.000000",
                  "Side of poly [    0]: 2 (xdOnFront)",
                  "##    1    0    0    1 ##",
                  "##    1    0    0    0 ##",
                  "##    0    1    0    0 ##",
              }));
}

TEST(ConversionEndToEnd, CoplanarPolygonsShareOneListUnderANode4) {
    // Two triangles of the square z = 0 sharing the edge (0,0,0)-(1,1,0), each with its own sub-material and
    // texture; texture y is written mirrored inside [0, 1], the dumps show it as read.
    const std::string scene = R"(*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*NUMSUBMTLS 2
		*SUBMATERIAL 0 {
			*MATERIAL_DIFFUSE 0.0000	0.0000	1.0000
			*MAP_DIFFUSE {
				*BITMAP "C:\maps\floor.tga"
			}
		}
		*SUBMATERIAL 1 {
			*MATERIAL_DIFFUSE 0.2000	0.4000	0.6000
			*MAP_DIFFUSE {
				*BITMAP "C:\maps\tile.png"
			}
		}
	}
}
*DISPLAY_CLASS 7
*GEOMOBJECT {
	*MESH {
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.0000	0.0000	0.0000
			*MESH_VERTEX    1	1.0000	0.0000	0.0000
			*MESH_VERTEX    2	1.0000	1.0000	0.0000
			*MESH_VERTEX    3	0.0000	1.0000	0.0000
		}
		*MESH_FACE_LIST {
			*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    0	 *MESH_SMOOTHING 1 	*MESH_MTLID 0
			*MESH_FACE    1:    A:    0 B:    2 C:    3 AB:    0 BC:    1 CA:    1	 *MESH_SMOOTHING 1 	*MESH_MTLID 1
		}
		*MESH_NUMTVERTEX 4
		*MESH_TVERTLIST {
			*MESH_TVERT 0	0.0000	0.2500	0.0000
			*MESH_TVERT 1	1.0000	0.2500	0.0000
			*MESH_TVERT 2	1.0000	0.7500	0.0000
			*MESH_TVERT 3	0.0000	0.7500	0.0000
		}
		*MESH_NUMTVFACES 2
		*MESH_TFACELIST {
			*MESH_TFACE 0	0	1	2
			*MESH_TFACE 1	0	2	3
		}
	}
	*MATERIAL_REF 0
}
)";
    Converted c = convert(scene);
    ASSERT_EQ(c.run.status, 0) << c.run.out << c.run.err;
    Words w;
    w.i(kTagBZM4).i(1).i(316);
    w.i(kTagXYZS).i(0).i(64).vertex(0, 0, 0).vertex(1, 0, 0).vertex(1, 1, 0).vertex(0, 1, 0);
    w.i(kTagPLAN).i(0).i(16).plane(0, 0, 1, -0.0f);
    w.i(kTagSTRN).i(0).i(12).raw(std::string("floor\0tile\0\x7F", 12));
    w.i(kTagPRIM).i(0).i(176);
    w.i(164);
    // (0, 0, 255) packs as 0xFFFF0000; (0.2, 0.4, 0.6) as red 51, green 102, blue 153.
    w.i(0x81F).i(0).i(0xFFFF0000).i(3).f(0).f(0.75f).f(1).f(0.75f).f(1).f(0.25f).i(0).i(1).i(2);  // 4
    w.i(5).i(4).i(5).i(0).i(7);                                                                   // 56
    w.i(0x81F).i(0).i(0xFF996633).i(3).f(0).f(0.75f).f(1).f(0.25f).f(0).f(0.25f).i(0).i(2).i(3);  // 76
    w.i(5).i(76).i(5).i(6).i(7);                                                                  // 128
    w.i(4).i(2).i(56).i(128);                                                                     // 148
    w.i(6).i(0).i(148);                                                                           // 164
    ASSERT_EQ(w.size(), 328u);
    EXPECT_TRUE(sameBytes(c.bzm, w));

    const std::string floor81F = node81FDump(0xFFFF0000, {{0, 0, 0.25}, {1, 1, 0.25}, {2, 1, 0.75}});
    const std::string tile81F = node81FDump(0xFF996633, {{0, 0, 0.25}, {2, 1, 0.75}, {3, 0, 0.75}});
    EXPECT_EQ(c.run.out, "...end PolyList creation \n@@ type 6\nPolyList::CreateBZM.  Number of polys:    2\n" +
                             node5Dump(0, "floor", 7) + floor81F + "N*!F: \n" + floor81F + node5Dump(6, "tile", 7) +
                             tile81F + "N*!F: \n" + tile81F);
    EXPECT_EQ(decisionLines(c.log), (std::vector<std::string>{
                                        "Plane of best splitter [0]: (0.000000, 0.000000, 1.000000) x -0.000000",
                                        "Side of poly [    0]: 2 (xdOnFront)",
                                        "Side of poly [    1]: 2 (xdOnFront)",
                                        "##    0    1    0    0 ##",
                                    }));
}

TEST(ConversionEndToEnd, CollisionVolumesWithoutMeshesAreWrittenBehindAnEmptyTree) {
    Converted c = convert(R"(*3DSMAX_ASCIIEXPORT	200
*COLLISION_VOLUMES 1 {
	*COLLISION_PLANES 1 {
		*COLLISION_PLANE 42	0.0000	1.0000	0.0000	-2.5000
	}
}
)");
    ASSERT_EQ(c.run.status, 0) << c.run.out << c.run.err;
    Words w;
    w.i(kTagBZM4).i(1).i(148);
    w.i(kTagXYZS).i(0).i(0);
    w.i(kTagPLAN).i(0).i(16).plane(0, 1, 0, -2.5f);
    w.i(kTagSTRN).i(0).i(11).raw(std::string("collision\0\x7F ", 12));
    w.i(kTagPRIM).i(0).i(0 + 4 + 48);
    w.i(-1);
    w.i(16).i(1).i(42);  // 4
    w.i(6).i(0).i(4);    // 16
    w.i(4).i(1).i(16);   // 28
    w.i(4).i(1).i(28);   // 40
    w.i(kTagHAND).i(0).i(8).i(0).i(40);
    ASSERT_EQ(w.size(), 160u);
    EXPECT_TRUE(sameBytes(c.bzm, w));
    EXPECT_EQ(c.run.out, "...end PolyList creation \n@@ type null\n");
    EXPECT_EQ(c.run.err, "ARSE!\n");
}

TEST(ConversionEndToEnd, SceneWithoutAnythingGivesTheEmptyFile) {
    Words w;
    w.i(kTagBZM4).i(1).i(56);
    w.i(kTagXYZS).i(0).i(0);
    w.i(kTagPLAN).i(0).i(0);
    w.i(kTagSTRN).i(0).i(1).raw("\x7F   ");
    w.i(kTagPRIM).i(0).i(4);
    w.i(-1);
    ASSERT_EQ(w.size(), 68u);
    // An export of an empty scene is a scene; an empty file is not, and says so.
    const std::pair<const char*, const char*> cases[] = {
        {"", "ARSE!\nase2bzm: warning: 'scene.ase' holds no ASE scene: the level is empty\n"},
        {"*3DSMAX_ASCIIEXPORT\t200\n*SCENE {\n\t*SCENE_FILENAME \"empty.max\"\n}\n", "ARSE!\n"}};
    for (const auto& [scene, err] : cases) {
        SCOPED_TRACE(std::string("scene: ") + scene);
        Converted c = convert(scene);
        ASSERT_EQ(c.run.status, 0) << c.run.out << c.run.err;
        EXPECT_TRUE(sameBytes(c.bzm, w));
        EXPECT_EQ(c.run.out, "...end PolyList creation \n@@ type null\n");
        EXPECT_EQ(c.run.err, err);
        EXPECT_EQ(c.log, "PolyList with 0 polys\n##    0    0    0    0 ##\n");
    }
}

TEST(BoxRoomExample, ChainOfSixFacesWithTheWireCrossingAndTheRoomAsItsOwnCollisionVolume) {
    // Twelve inward triangles: every node keeps one face (two triangles, a Node4) and passes the other ten
    // on, so five Node9 and a last Node6: T = 6 * (2 * (52 + 20) + 16) + 5 * 20 + 12. The volume repeats the
    // six face planes, so PLAN stays at six entries. The wire crosses only the floor, at (2, 2, 0).
    Workspace ws;
    RunResult r = ws.run({fs::absolute(fs::path(ASE2BZM_EXAMPLES) / "box_room.ase").string(), "room.bzm"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = readFile(ws.work() / "room.bzm");
    ASSERT_TRUE(soundBzm(file));
    const size_t xyzs = 12, plan = xyzs + 12 + 11 * 16, strn = plan + 12 + 6 * 16, prim = strn + 12 + 28;
    EXPECT_EQ(test::wordAt(file, xyzs + 8), 11u * 16);
    Words wire;
    wire.vertex(2, 2, 1).vertex(2, 2, -1).vertex(2, 2, 0);
    EXPECT_EQ(file.substr(xyzs + 12 + 8 * 16, 48), wire.bytes());
    EXPECT_EQ(test::wordAt(file, plan + 8), 6u * 16);
    // Front subtrees convert before their node's own list, so the last wall's "plaster" comes before "planks".
    const std::string names("plaster\0planks\0collision\0\x7F  ", 28);
    EXPECT_EQ(file.substr(strn + 8, 32), Words().i(26).raw(names).bytes());
    EXPECT_EQ(test::wordAt(file, prim + 8), 1072u + 4 + 188);
    EXPECT_EQ(file.size(), prim + 12 + 1072 + 4 + 188 + 20);
    EXPECT_EQ(test::wordAt(file, file.size() - 8), 15u);  // "collision" follows "plaster" and "planks"
}

}  // namespace
}  // namespace ase2bzm::e2e
