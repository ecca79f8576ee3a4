// The conversion of a parsed scene: what reaches the pools, the node tree and the collision volumes.
#include <gtest/gtest.h>

#include <string>

#include "ase/AseInput.h"
#include "ase/AseParser.h"
#include "convert/Conversion.h"
#include "nodes/Node5.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "support/TestSupport.h"

namespace ase2bzm {
namespace {

// One triangle in the plane z = 1 and a face with a corner index past the vertices.
const char* const kTriangle = R"(*GEOMOBJECT {
	*MESH {
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	0.0000	0.0000	1.0000
			*MESH_VERTEX    1	0.0000	1.0000	1.0000
			*MESH_VERTEX    2	1.0000	0.0000	1.0000
		}
		*MESH_FACE_LIST {
			*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 0 *MESH_MTLID 1
			*MESH_FACE 1: A: 0 B: 1 C: 7 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 0 *MESH_MTLID 1
		}
	}
}
)";

// One volume of the two planes x = 4 and x = -4, facing apart.
const char* const kVolume = R"(*COLLISION_VOLUMES 1
*COLLISION_PLANES 2
*COLLISION_PLANE 0	1.0000	0.0000	0.0000	-4.0000
*COLLISION_PLANE 1	-1.0000	0.0000	0.0000	-4.0000
)";

Conversion convertText(const std::string& text) {
    AseInput in(text);
    return convertScene(parseAse(in, kDefaultDisplayClass));
}

TEST(ConvertScene, OnePolygonBecomesATreeAndTheCollisionPlanesFollowItsPlane) {
    test::TraceCapture trace;
    Conversion c = convertText(std::string(kTriangle) + kVolume);

    // A lone polygon rests on its own plane, the first entry of the plane pool.
    auto* n6 = dynamic_cast<Node6*>(c.tree.get());
    ASSERT_NE(n6, nullptr);
    EXPECT_EQ(n6->plane, 0);
    auto* group = dynamic_cast<Node5*>(n6->a.get());
    ASSERT_NE(group, nullptr);
    auto* polygon = dynamic_cast<Node81F*>(group->a.get());
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->corners.size(), 3u);
    EXPECT_EQ(c.vertices.Count(), 3);
    EXPECT_EQ(c.strings.count(), 1);  // the texture name "0" of a polygon without material

    ASSERT_EQ(c.planes.Count(), 3);
    const Zertex* own = c.planes.At(0);
    EXPECT_EQ(own->x, 0);
    EXPECT_EQ(own->y, 0);
    EXPECT_EQ(own->z * own->z, 1);
    EXPECT_EQ(own->w, -own->z);  // through z = 1

    ASSERT_NE(c.collisions, nullptr);
    ASSERT_EQ(c.collisions->Count(), 1);
    ASSERT_EQ(c.collisions->At(0).Count(), 2);
    EXPECT_EQ(c.collisions->At(0).At(0).plane, 1);
    EXPECT_EQ(c.collisions->At(0).At(1).plane, 2);
    EXPECT_EQ(c.planes.At(1)->x, 1);
    EXPECT_EQ(c.planes.At(1)->w, -4);
    EXPECT_EQ(c.planes.At(2)->x, -1);
    EXPECT_EQ(c.planes.At(2)->w, -4);

    EXPECT_EQ(c.leftOut.facesBadIndex, 1);
    // The build's trace reached the run's streams.
    EXPECT_NE(trace.out().find("PolyList::CreateBZM.  Number of polys:    1\n"), std::string::npos);
    EXPECT_FALSE(trace.log().empty());
}

TEST(ConvertScene, WithoutPolygonsThereIsNoTreeButTheVolumesArePooled) {
    test::TraceCapture trace;
    Conversion c = convertText(kVolume);
    EXPECT_EQ(c.tree, nullptr);
    EXPECT_EQ(c.vertices.Count(), 0);
    ASSERT_EQ(c.planes.Count(), 2);
    ASSERT_NE(c.collisions, nullptr);
    ASSERT_EQ(c.collisions->Count(), 1);
    EXPECT_EQ(c.collisions->At(0).At(0).plane, 0);
    EXPECT_EQ(c.collisions->At(0).At(1).plane, 1);
}

}  // namespace
}  // namespace ase2bzm
