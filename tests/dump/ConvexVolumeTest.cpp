// Convex volumes from half-spaces: closed, outward-wound meshes of the right shape, and the empty and unbounded cases.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "dump/ConvexVolume.h"

namespace ase2bzm::dump {
namespace {

const Point3 kBoxMin{-100, -100, -100}, kBoxMax{100, 100, 100};

std::vector<HalfSpace> UnitCube() {
    return {{1, 0, 0, -1}, {-1, 0, 0, 0}, {0, 1, 0, -1}, {0, -1, 0, 0}, {0, 0, 1, -1}, {0, 0, -1, 0}};
}

Point3 Cross(const Point3& p, const Point3& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}
double Dot(const Point3& p, const Point3& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

// Every directed edge must be met once and its reverse once: the mesh is closed and consistently wound.
// Returns the volume (divergence theorem), positive when the faces wind outward.
double CheckClosed(const VolumeMesh& mesh) {
    std::map<std::pair<int, int>, int> edges;
    double volume = 0;
    for (const std::vector<int>& face : mesh.faces) {
        EXPECT_GE(face.size(), 3u);
        Point3 area{0, 0, 0};
        for (size_t i = 0; i < face.size(); ++i) {
            const int a = face[i], b = face[(i + 1) % face.size()];
            ++edges[{a, b}];
            const Point3 c = Cross(mesh.vertices[static_cast<size_t>(a)], mesh.vertices[static_cast<size_t>(b)]);
            for (int k = 0; k < 3; ++k) area[static_cast<size_t>(k)] += c[static_cast<size_t>(k)];
        }
        volume += Dot(mesh.vertices[static_cast<size_t>(face[0])], area) / 6;
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " met twice the same way";
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " open";
    }
    // Euler: V - E + F = 2 for a closed convex polyhedron.
    EXPECT_EQ(static_cast<long>(mesh.vertices.size()) - static_cast<long>(edges.size() / 2) +
                  static_cast<long>(mesh.faces.size()),
              2);
    return volume;
}

TEST(ConvexVolume, ClosedShapes) {
    const double s = 1 / std::sqrt(2.0);
    struct Case {
        const char* name;
        std::vector<HalfSpace> planes;
        size_t vertices, faces;
        double volume;
    } cases[] = {
        {"unit cube", UnitCube(), 8, 6, 1},
        // x + y <= 1 over the cube's x >= 0, y >= 0 and 0 <= z <= 1: a wedge of 5 planes.
        {"wedge", {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, -1}, {0, 0, -1, 0}, {s, s, 0, -s}}, 6, 5, 0.5},
        {"tetrahedron", {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {1, 1, 1, -1}}, 4, 4, 1.0 / 6},
        // A plane outside the cube takes nothing away; a repeated plane adds no face.
        {"cube with a plane outside",
         [] {
             auto p = UnitCube();
             p.push_back({1, 1, 1, -10});
             return p;
         }(),
         8, 6, 1},
        {"cube with a repeated plane",
         [] {
             auto p = UnitCube();
             p.push_back({2, 0, 0, -2});
             return p;
         }(),
         8, 6, 1},
        // Far from the origin and not axis-aligned: a cube turned 45 degrees about z, at x = 50.
        {"turned cube",
         {{s, s, 0, -s * 51},
          {-s, -s, 0, s * 49},
          {s, -s, 0, -s * 51},
          {-s, s, 0, s * 49},
          {0, 0, 1, -1},
          {0, 0, -1, -1}},
         8,
         6,
         2 * std::sqrt(2.0) * std::sqrt(2.0) * 2 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VolumeMesh mesh = BuildVolumeMesh(c.planes, kBoxMin, kBoxMax);
        ASSERT_EQ(mesh.result, VolumeMesh::Result::kClosed);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.faces.size(), c.faces);
        EXPECT_NEAR(CheckClosed(mesh), c.volume, 1e-9);
    }
}

TEST(ConvexVolume, CubeCornersAreExact) {
    const VolumeMesh mesh = BuildVolumeMesh(UnitCube(), kBoxMin, kBoxMax);
    ASSERT_EQ(mesh.result, VolumeMesh::Result::kClosed);
    for (const Point3& p : mesh.vertices)
        for (double x : p) EXPECT_TRUE(std::fabs(x) < 1e-12 || std::fabs(x - 1) < 1e-12) << x;
}

TEST(ConvexVolume, EmptyAndUnbounded) {
    struct Case {
        const char* name;
        std::vector<HalfSpace> planes;
        VolumeMesh::Result result;
    } cases[] = {
        {"no planes: all of space", {}, VolumeMesh::Result::kUnbounded},
        {"one plane", {{0, 0, 1, 0}}, VolumeMesh::Result::kUnbounded},
        {"cube less one side",
         [] {
             auto p = UnitCube();
             p.pop_back();
             return p;
         }(),
         VolumeMesh::Result::kUnbounded},
        {"x <= 0 and x >= 1", {{1, 0, 0, 0}, {-1, 0, 0, 1}}, VolumeMesh::Result::kEmpty},
        {"a flat slab x = 0",
         {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, -1}, {0, -1, 0, 0}, {0, 0, 1, -1}, {0, 0, -1, 0}},
         VolumeMesh::Result::kEmpty},
        {"normals pointing in",
         [] {
             auto p = UnitCube();
             for (auto& h : p) h = {-h.a, -h.b, -h.c, -h.d};
             return p;
         }(),
         VolumeMesh::Result::kEmpty},
        {"no direction, d > 0: nothing",
         [] {
             auto p = UnitCube();
             p.push_back({0, 0, 0, 1});
             return p;
         }(),
         VolumeMesh::Result::kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VolumeMesh mesh = BuildVolumeMesh(c.planes, kBoxMin, kBoxMax);
        EXPECT_EQ(mesh.result, c.result);
        EXPECT_TRUE(mesh.faces.empty());
    }
    // A plane without direction and d <= 0 holds all of space and takes nothing away.
    auto planes = UnitCube();
    planes.push_back({0, 0, 0, -1});
    EXPECT_EQ(BuildVolumeMesh(planes, kBoxMin, kBoxMax).faces.size(), 6u);
}

}  // namespace
}  // namespace ase2bzm::dump
