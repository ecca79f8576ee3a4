// Collision volumes clipped from a box around the level, with the volumes that cannot be drawn named.
#include "dump/CollisionMeshes.h"

#include <algorithm>
#include <cmath>

namespace ase2bzm::dump {

namespace {

// The clipping box reaches this many level sizes beyond the level on every side: a volume that still
// meets it is taken as unbounded. Large enough that no collision volume of a level comes near it,
// small enough that the on-plane tolerance, which grows with the box, stays far below a level's detail.
constexpr double kUnboundedReach = 100;
// A level without vertices is taken as a unit box around the origin.
constexpr double kSmallestHalfSize = 1;
// Each side is clipped by every other plane, so the work grows with the square of the plane count (its
// cube in the worst case); collision volumes of levels have tens of planes, and a file claiming more
// than this is not made to stall the views.
constexpr size_t kMaxVolumePlanes = 1024;

}  // namespace

std::vector<CollisionMesh> BuildCollisionMeshes(const Level& level, std::vector<std::string>& notes) {
    std::vector<CollisionMesh> meshes;
    if (level.volumes.empty()) return meshes;
    Point3 centre{0, 0, 0};
    double half = kSmallestHalfSize;
    if (level.hasBox) {
        for (size_t k = 0; k < 3; ++k) {
            centre[k] = (level.boxMin[k] + level.boxMax[k]) / 2;
            half = std::max(half, (level.boxMax[k] - level.boxMin[k]) / 2);
        }
    }
    const double reach = half * (1 + 2 * kUnboundedReach);
    const Point3 boxMin{centre[0] - reach, centre[1] - reach, centre[2] - reach};
    const Point3 boxMax{centre[0] + reach, centre[1] + reach, centre[2] + reach};

    for (const LevelVolume& volume : level.volumes) {
        const std::string name = "collision volume " + std::to_string(volume.number);
        if (volume.planes.size() > kMaxVolumePlanes) {
            notes.push_back(name + ": " + std::to_string(volume.planes.size()) + " planes, more than the " +
                            std::to_string(kMaxVolumePlanes) + " drawn; left out");
            continue;
        }
        std::vector<HalfSpace> halfSpaces;
        bool usable = true;
        for (int32_t plane : volume.planes) {
            if (plane < 0 || static_cast<size_t>(plane) >= level.planes.size()) {
                notes.push_back(name + ": plane index " + std::to_string(plane) + " outside the plane pool; left out");
                usable = false;
                break;
            }
            const PoolPlane& p = level.planes[static_cast<size_t>(plane)];
            if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c) || !std::isfinite(p.d)) {
                notes.push_back(name + ": plane " + std::to_string(plane) + " is not a finite plane; left out");
                usable = false;
                break;
            }
            halfSpaces.push_back(HalfSpace{p.a, p.b, p.c, p.d});
        }
        if (!usable) continue;
        VolumeMesh mesh = BuildVolumeMesh(halfSpaces, boxMin, boxMax);
        if (mesh.result == VolumeMesh::Result::kEmpty) {
            // Normals pointing into the volume are the likely mistake behind an empty one: say so.
            for (HalfSpace& h : halfSpaces) h = HalfSpace{-h.a, -h.b, -h.c, -h.d};
            const bool inward = BuildVolumeMesh(halfSpaces, boxMin, boxMax).result == VolumeMesh::Result::kClosed;
            notes.push_back(name + ": its planes enclose no space" +
                            (inward ? " (their normals point into it; they must point out)" : "") + "; left out");
        } else if (mesh.result == VolumeMesh::Result::kUnbounded) {
            notes.push_back(name + ": its planes enclose an unbounded region; left out");
        } else {
            meshes.push_back(CollisionMesh{volume.number, std::move(mesh)});
        }
    }
    return meshes;
}

void NoteUndrawable(const Level& level, std::vector<std::string>& notes) {
    const auto note = [&](int count, const char* one, const char* many) {
        if (count > 0) notes.push_back(std::to_string(count) + (count == 1 ? one : many));
    };
    note(level.polygonsWithBadVertex, " polygon has a corner outside the vertex pool; left out",
         " polygons have a corner outside the vertex pool; left out");
    note(level.polygonsWithNonFiniteCorner, " polygon has a corner that is not a finite point; left out",
         " polygons have a corner that is not a finite point; left out");
    note(level.polygonsTooSmall, " polygon has fewer than three corners; left out",
         " polygons have fewer than three corners; left out");
    note(level.linesWithBadVertex, " line segment has an end outside the vertex pool; left out",
         " line segments have an end outside the vertex pool; left out");
    note(level.linesWithNonFiniteEnd, " line segment has an end that is not a finite point; left out",
         " line segments have an end that is not a finite point; left out");
}

}  // namespace ase2bzm::dump
