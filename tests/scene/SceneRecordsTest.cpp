// Tests of the scene model: record defaults, position lookups, per-object settings and texture-face pairing.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "scene/Scene.h"

namespace ase2bzm {
namespace {

// Builds small scene records with chosen fields, puts them into a GeomObject or a Scene and
// compares what is stored. Values follow positions, so a record taken from the wrong place shows
// up as a wrong number. The texture tests share one order: add faces, texture vertices and texture
// faces, call applyTextureFaces, then check the faces with expectCorners. The numbers used are
// small whole numbers or binary fractions, which a float holds exactly, so plain equality is
// enough.
Vertex vertex(float x) {
    Vertex v;
    v.x = x;
    return v;
}

TVertex tvertex(float u, float v) {
    TVertex t;
    t.u = u;
    t.v = v;
    return t;
}

// The index comes last with a default because only the pairing-by-position case gives it a value
// of its own.
TFace tface(int a, int b, int c, int index = 0) {
    TFace t;
    t.index = index;
    t.a = a;
    t.b = b;
    t.c = c;
    return t;
}

// Each texture vertex k holds (k, 100 + k), so a face's coordinates show which vertices it took.
void addTVertices(GeomObject& o, int count) {
    for (int k = 0; k < count; ++k) o.addTVertex(tvertex(static_cast<float>(k), static_cast<float>(100 + k)));
}

// The faces keep their defaults, so a value that differs later was set by the object's own
// methods.
void addFaces(GeomObject& o, int count) {
    for (int i = 0; i < count; ++i) o.addFace(Face{});
}

// Position 0 is a real entry in the vertex lists, so an unset index has to be -1 and not 0.
TEST(SceneRecords, DefaultsAreTheUnsetMarkers) {
    Face f;
    EXPECT_EQ(f.a, -1);
    EXPECT_EQ(f.b, -1);
    EXPECT_EQ(f.c, -1);
    EXPECT_EQ(f.smoothing, 0);
    EXPECT_EQ(f.materialId, -1);
    EXPECT_EQ(f.materialRef, -1);
    EXPECT_EQ(f.ua, 0.0f);
    EXPECT_EQ(f.vc, 0.0f);
    EXPECT_EQ(f.red, 1.0f);
    EXPECT_EQ(f.green, 1.0f);
    EXPECT_EQ(f.blue, 1.0f);
    TFace t;
    EXPECT_EQ(t.a, -1);
    EXPECT_EQ(t.b, -1);
    EXPECT_EQ(t.c, -1);
    Normal n;
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST(SceneRecords, PositionLookupsAreBoundedOnBothSides) {
    GeomObject o;
    // Counts that fill the arrays' storage exactly, so a read one past the end leaves the allocation.
    for (int i = 0; i < 4; ++i) o.addVertex(vertex(static_cast<float>(i)));
    // Two texture vertices against four vertices: positions 2 and 3 exist in one list only, which
    // exposes a lookup bounded by the other list's size.
    addTVertices(o, 2);
    struct Case {
        int position;
        bool vertex, tvertex;
    };
    // INT_MIN and INT_MAX catch a bounds check that does arithmetic on the position and overflows.
    for (Case c : {Case{INT_MIN, false, false}, Case{-1, false, false}, Case{0, true, true}, Case{1, true, true},
                   Case{2, true, false}, Case{3, true, false}, Case{4, false, false}, Case{INT_MAX, false, false}}) {
        SCOPED_TRACE(c.position);
        const Vertex* v = o.vertexAt(c.position);
        const TVertex* t = o.tvertexAt(c.position);
        ASSERT_EQ(v != nullptr, c.vertex);
        ASSERT_EQ(t != nullptr, c.tvertex);
        // Null is the right answer outside the list, so contents are compared only for a found
        // vertex. Position 2 must give the vertex whose x is 2.
        if (v) {
            EXPECT_EQ(v->x, static_cast<float>(c.position));
        }
        if (t) {
            EXPECT_EQ(t->u, static_cast<float>(c.position));
        }
    }
    GeomObject empty;
    EXPECT_EQ(empty.vertexAt(0), nullptr);
    EXPECT_EQ(empty.tvertexAt(0), nullptr);
}

TEST(SceneRecords, SettingsReachOnlyTheFacesHeldAtTheCall) {
    GeomObject o;
    addFaces(o, 2);
    o.setMaterialRef(2);
    o.setColour(0.25f, 0.5f, 0.75f);
    // This third face arrives after both setters and must still have its defaults below.
    addFaces(o, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(o.faces[i].materialRef, 2);
        EXPECT_EQ(o.faces[i].red, 0.25f);
        EXPECT_EQ(o.faces[i].green, 0.5f);
        EXPECT_EQ(o.faces[i].blue, 0.75f);
    }
    EXPECT_EQ(o.faces[2].materialRef, -1);
    EXPECT_EQ(o.faces[2].red, 1.0f);
    EXPECT_EQ(o.faces[2].blue, 1.0f);
    o.setMaterialRef(5);  // a later call reaches every face held then, the earlier ones included
    for (const Face& f : o.faces) EXPECT_EQ(f.materialRef, 5);
}

// The checks are non-fatal, so one call reports every wrong corner. Failures point into this
// helper, so callers that loop add a SCOPED_TRACE to tell which face it was.
void expectCorners(const Face& f, float ua, float va, float ub, float vb, float uc, float vc) {
    EXPECT_EQ(f.ua, ua);
    EXPECT_EQ(f.va, va);
    EXPECT_EQ(f.ub, ub);
    EXPECT_EQ(f.vb, vb);
    EXPECT_EQ(f.uc, uc);
    EXPECT_EQ(f.vc, vc);
}

TEST(SceneRecords, MoreFacesThanTextureFacesLeavesTheRestAtZero) {
    GeomObject o;
    addFaces(o, 12);
    addTVertices(o, 30);
    // Texture face i names vertices 3i to 3i + 2, so ten of them use the 30 texture vertices once
    // each; the last takes 27, 28 and 29.
    for (int i = 0; i < 10; ++i) o.addTFace(tface(3 * i, 3 * i + 1, 3 * i + 2));
    o.applyTextureFaces();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // For i = 4, k is 12 and the corners are (12, 112), (13, 113) and (14, 114).
        float k = static_cast<float>(3 * i);
        expectCorners(o.faces[i], k, 100 + k, k + 1, 101 + k, k + 2, 102 + k);
    }
    expectCorners(o.faces[10], 0, 0, 0, 0, 0, 0);
    expectCorners(o.faces[11], 0, 0, 0, 0, 0, 0);
}

TEST(SceneRecords, TextureFacePairingCases) {
    {
        // No texture vertices: nothing is set, even though the texture face exists.
        GeomObject o;
        addFaces(o, 1);
        o.addTFace(tface(0, 0, 0));
        o.applyTextureFaces();
        expectCorners(o.faces[0], 0, 0, 0, 0, 0, 0);
    }
    {
        // No texture faces.
        GeomObject o;
        addFaces(o, 1);
        addTVertices(o, 3);
        o.applyTextureFaces();
        expectCorners(o.faces[0], 0, 0, 0, 0, 0, 0);
    }
    {
        // Corner B names texture vertex 99 of 50; a corner left at -1 names none either.
        GeomObject o;
        addFaces(o, 2);
        addTVertices(o, 50);
        o.addTFace(tface(4, 99, 49));
        o.addTFace(tface(-1, 2, -1));
        o.applyTextureFaces();
        // Each corner is resolved by itself: A takes vertex 4 and C the last valid one, 49, while
        // B between them stays at zero.
        expectCorners(o.faces[0], 4, 104, 0, 0, 49, 149);
        expectCorners(o.faces[1], 0, 0, 2, 102, 0, 0);
    }
    {
        // Pairing is by position: the texture faces' own numbers are ignored.
        GeomObject o;
        addFaces(o, 2);
        addTVertices(o, 6);
        // The numbers 1 and 0 run against the order of adding. If they decided the pairing,
        // faces[0] would get vertices 0, 1 and 2.
        o.addTFace(tface(3, 4, 5, 1));
        o.addTFace(tface(0, 1, 2, 0));
        o.applyTextureFaces();
        expectCorners(o.faces[0], 3, 103, 4, 104, 5, 105);
        expectCorners(o.faces[1], 0, 100, 1, 101, 2, 102);
    }
    {
        // More texture faces than faces: the extra ones are unused.
        GeomObject o;
        addFaces(o, 1);
        addTVertices(o, 3);
        // Descending vertices show that corner order is kept: A takes vertex 2 and C takes vertex
        // 0.
        o.addTFace(tface(2, 1, 0));
        o.addTFace(tface(0, 0, 0));
        o.applyTextureFaces();
        expectCorners(o.faces[0], 2, 102, 1, 101, 0, 100);
    }
}

TEST(SceneRecords, SceneKeepsObjectsInOrderAndPairsTexturesInEach) {
    Scene scene;
    EXPECT_EQ(scene.count(), 0);
    EXPECT_EQ(scene.at(0), nullptr);
    for (int n = 0; n < 3; ++n) {
        GeomObject o;
        addFaces(o, 1);
        // The objects hold 3, 4 and 5 texture vertices, so the size checked below identifies each
        // one and reveals a changed order.
        addTVertices(o, 3 + n);
        o.addTFace(tface(n, n + 1, n + 2));
        scene.add(std::move(o));
    }
    // This must be fatal, because the loop below dereferences at(n) for n up to 2.
    ASSERT_EQ(scene.count(), 3);
    EXPECT_EQ(scene.at(-1), nullptr);
    EXPECT_EQ(scene.at(3), nullptr);
    scene.applyTextureFaces();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(scene.at(n)->tvertices.size(), static_cast<size_t>(3 + n));
        float k = static_cast<float>(n);
        expectCorners(scene.at(n)->faces[0], k, 100 + k, k + 1, 101 + k, k + 2, 102 + k);
    }
}

}  // namespace
}  // namespace ase2bzm
