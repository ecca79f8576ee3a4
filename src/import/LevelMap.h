// The map from a file's node coordinates into the level's: world transforms in double, the turn to +Z up,
// units and scale.
#pragma once

#include <array>

#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

#include "import/SceneFormat.h"

namespace ase2bzm {

// A 4x4 transform in double, row-major like assimp's, so that chains of node transforms round only once.
struct Transform {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Transform of(const aiMatrix4x4& a) {
        return Transform{
            {a.a1, a.a2, a.a3, a.a4, a.b1, a.b2, a.b3, a.b4, a.c1, a.c2, a.c3, a.c4, a.d1, a.d2, a.d3, a.d4}};
    }
    Transform operator*(const Transform& o) const {
        Transform r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += m[static_cast<size_t>(i * 4 + k)] * o.m[static_cast<size_t>(k * 4 + j)];
                r.m[static_cast<size_t>(i * 4 + j)] = sum;
            }
        return r;
    }
    double determinant3() const {
        return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
               m[2] * (m[4] * m[9] - m[5] * m[8]);
    }
};

// From the source's axes into the level's, +Z up, scaled. A rotation, so fronts stay fronts.
struct LevelMap {
    UpAxis up = UpAxis::Y;
    double scale = 1;
    // The file's lengths are divided by this first: FBX counts in units of UnitScaleFactor centimetres, the
    // level (like glTF) in metres. Dividing keeps whole centimetres exact where multiplying by 0.01 would not.
    double unitDivisor = 1;

    // Row `r` of the transform applied to v. Terms whose coefficient is zero are left out rather than added as
    // zeros: under the identity (most nodes) a coordinate then comes through as it is, and an infinite one
    // stays in its own axis instead of making NaN (0 times infinity) of the others.
    static double row(const Transform& world, int r, const aiVector3D& v) {
        const double* m = &world.m[static_cast<size_t>(r) * 4];
        const double terms[4] = {m[0] * v.x, m[1] * v.y, m[2] * v.z, m[3]};
        const bool used[4] = {m[0] != 0, m[1] != 0, m[2] != 0, m[3] != 0};
        bool any = false;
        double sum = 0;
        for (int k = 0; k < 4; ++k) {
            if (!used[k]) continue;
            sum = any ? sum + terms[k] : terms[k];
            any = true;
        }
        return sum;
    }

    // Adding +0 makes a zero +0: formats and exporters differ in where they write -0 (and turning an axis
    // makes one of a 0), and the sign of a zero means nothing in a level, while it shows in the file's bytes.
    float level(double value) const { return static_cast<float>(value / unitDivisor * scale) + 0.0f; }

    std::array<float, 3> apply(const Transform& world, const aiVector3D& v) const {
        const double x = row(world, 0, v);
        const double y = row(world, 1, v);
        const double z = row(world, 2, v);
        if (up == UpAxis::Y) return {level(x), level(-z), level(y)};
        return {level(x), level(y), level(z)};
    }
};

}  // namespace ase2bzm
