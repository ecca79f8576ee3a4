// Convex volumes from half-spaces: every bounding plane's face is a large square on it, clipped by all the others.
#include "dump/ConvexVolume.h"

#include <cmath>
#include <cstddef>

namespace ase2bzm::dump {

namespace {

// Stored plane values are floats, about seven significant digits: planes that meet in one corner
// miss each other by up to 1e-7 of the level's size, while the clipping itself, in double, adds
// errors near 1e-15. A point this close to a plane, relative to the box size, counts as on it: far
// below what a float can tell apart, far above double rounding.
constexpr double kOnPlaneRelative = 1e-9;

struct Plane {
    Point3 n;  // unit normal, pointing out
    double d;
    bool box;  // one of the six box sides
};

Point3 Sub(const Point3& p, const Point3& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
Point3 Add(const Point3& p, const Point3& q) { return {p[0] + q[0], p[1] + q[1], p[2] + q[2]}; }
Point3 Scale(const Point3& p, double s) { return {p[0] * s, p[1] * s, p[2] * s}; }
double Dot(const Point3& p, const Point3& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }
Point3 Cross(const Point3& p, const Point3& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}
double Length(const Point3& p) { return std::sqrt(Dot(p, p)); }

using Polygon = std::vector<Point3>;

// Keeps the part of `poly` on the inner side of `plane` (distance <= eps); points within eps stay.
Polygon Clip(const Polygon& poly, const Plane& plane, double eps) {
    Polygon out;
    const size_t n = poly.size();
    out.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
        const Point3& p = poly[i];
        const Point3& q = poly[(i + 1) % n];
        const double dp = Dot(plane.n, p) + plane.d;
        const double dq = Dot(plane.n, q) + plane.d;
        if (dp <= eps) out.push_back(p);
        if ((dp < -eps && dq > eps) || (dp > eps && dq < -eps)) {
            const double t = dp / (dp - dq);
            out.push_back(Add(p, Scale(Sub(q, p), t)));
        }
    }
    return out;
}

// Twice the area vector of a polygon (Newell's normal).
Point3 AreaVector(const Polygon& poly) {
    Point3 sum{0, 0, 0};
    for (size_t i = 0; i < poly.size(); ++i) sum = Add(sum, Cross(poly[i], poly[(i + 1) % poly.size()]));
    return sum;
}

double Perimeter(const Polygon& poly) {
    double sum = 0;
    for (size_t i = 0; i < poly.size(); ++i) sum += Length(Sub(poly[(i + 1) % poly.size()], poly[i]));
    return sum;
}

// A square on the plane around the box centre's foot point, wide enough to cover the box, wound so
// that its normal is the plane's.
Polygon BaseSquare(const Plane& plane, const Point3& centre, double radius) {
    const Point3 foot = Sub(centre, Scale(plane.n, Dot(plane.n, centre) + plane.d));
    // Any axis not nearly parallel to the normal gives a first in-plane direction.
    const int axis = std::fabs(plane.n[0]) < 0.6 ? 0 : std::fabs(plane.n[1]) < 0.6 ? 1 : 2;
    Point3 helper{0, 0, 0};
    helper[static_cast<size_t>(axis)] = 1;
    Point3 u = Cross(plane.n, helper);
    u = Scale(u, radius / Length(u));
    const Point3 v = Cross(plane.n, u);  // |v| = radius, and u × v points along n
    return {Add(Add(foot, u), v), Add(Sub(foot, u), v), Sub(Sub(foot, u), v), Sub(Add(foot, u), v)};
}

}  // namespace

VolumeMesh BuildVolumeMesh(const std::vector<HalfSpace>& halfSpaces, const Point3& boxMin, const Point3& boxMax) {
    VolumeMesh mesh;
    const Point3 centre = Scale(Add(boxMin, boxMax), 0.5);
    const double size = Length(Sub(boxMax, boxMin));
    const double eps = kOnPlaneRelative * size;

    std::vector<Plane> planes;
    for (const HalfSpace& h : halfSpaces) {
        const Point3 n{h.a, h.b, h.c};
        const double length = Length(n);
        if (!(length > 0) || !std::isfinite(length) || !std::isfinite(h.d)) {
            // No direction: all of space when d <= 0, nothing otherwise; a non-finite value bounds nothing.
            if (std::isfinite(h.d) && h.d > 0) return mesh;
            continue;
        }
        planes.push_back(Plane{Scale(n, 1 / length), h.d / length, false});
    }
    for (int k = 0; k < 3; ++k) {
        Point3 n{0, 0, 0};
        n[static_cast<size_t>(k)] = 1;
        planes.push_back(Plane{n, -boxMax[static_cast<size_t>(k)], true});
        n[static_cast<size_t>(k)] = -1;
        planes.push_back(Plane{n, boxMin[static_cast<size_t>(k)], true});
    }

    std::vector<Polygon> faces;
    bool reachesBox = false;
    for (size_t i = 0; i < planes.size(); ++i) {
        Polygon face = BaseSquare(planes[i], centre, size);
        for (size_t j = 0; j < planes.size() && face.size() >= 3; ++j) {
            if (j == i) continue;
            // A plane equal to this one: the earlier of the two keeps the face.
            if (Dot(planes[i].n, planes[j].n) > 1 - kOnPlaneRelative && std::fabs(planes[i].d - planes[j].d) <= eps) {
                if (j < i) face.clear();
                continue;
            }
            face = Clip(face, planes[j], eps);
        }
        // A face narrower than the tolerance (area over half its perimeter) is a sliver left by nearly
        // coincident planes, not a side of the volume.
        if (face.size() < 3 || Length(AreaVector(face)) / 2 <= eps * Perimeter(face) / 2) continue;
        if (planes[i].box) reachesBox = true;
        faces.push_back(std::move(face));
    }

    // Volume by the divergence theorem: a sum over the faces of (a point on it) · (its area vector).
    // A volume thinner than the tolerance (three times its volume over its surface) is flat: empty.
    double volume = 0, surface = 0;
    for (const Polygon& face : faces) {
        volume += Dot(face[0], AreaVector(face)) / 6;
        surface += Length(AreaVector(face)) / 2;
    }
    if (faces.size() < 4 || 3 * volume <= eps * surface) return mesh;
    if (reachesBox) {
        mesh.result = VolumeMesh::Result::kUnbounded;
        return mesh;
    }

    // Corners computed from different faces differ by rounding: weld those closer than eps.
    for (const Polygon& face : faces) {
        std::vector<int> indices;
        for (const Point3& p : face) {
            int found = -1;
            for (size_t k = 0; k < mesh.vertices.size() && found < 0; ++k)
                if (Length(Sub(mesh.vertices[k], p)) <= eps) found = static_cast<int>(k);
            if (found < 0) {
                found = static_cast<int>(mesh.vertices.size());
                mesh.vertices.push_back(p);
            }
            if (indices.empty() || (indices.back() != found && indices.front() != found)) indices.push_back(found);
        }
        if (indices.size() >= 3) mesh.faces.push_back(std::move(indices));
    }
    mesh.result = VolumeMesh::Result::kClosed;
    return mesh;
}

}  // namespace ase2bzm::dump
