// Small BZM files for the views, each worked out by hand from the file format.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dump/BzmBuilder.h"
#include "support/Bytes.h"
#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm::test {

// A floor of two triangles (texture "stone"), its underside as one quad ("wood"), a wall triangle
// ("stone") deeper in the tree, one line segment, a unit-cube collision volume and a one-plane volume.
//
//   Node8 (plane 0)           depth 1
//     a: NodeB (plane 0)      depth 2, a leaf: no plane node below it
//          a: Node815 (vertices 4, 5)
//     b: Node4 of two Node5 "stone" over the floor triangles A (0 1 2) and B (0 2 3)
//     c: Node5 "wood" over the quad C (3 2 1 0), facing down
//     d: Node9 (plane 0)      depth 2
//          a: Node6 (plane 0) depth 3, a leaf
//               a: Node5 "stone" over the wall triangle D (0 1 4)
//
// Record sizes, children first: Node815 16, NodeB 16, A 52, its Node5 20, B 52, Node5 20, Node4 16,
// C 64, Node5 20, D 52, Node5 20, Node6 12, Node9 20, Node8 24: 404 bytes of main tree. The collision
// tree holds 7 planes (7 x 24 bytes), volume groups of 32 and 12 bytes and a root of 16: 228 bytes.
// PRIM data: 4 + 404 + 228 = 636. Sections: XYZS at 12 (96 bytes), PLAN at 120 (112), STRN at 244
// ("stone", "wood", "collision": 22 bytes, padded to 24), PRIM at 280 (636), HAND at 928 (8); the
// file ends at 928 + 20 = 948.
inline BzmBuilder ViewLevel() {
    BzmBuilder b;
    b.vertices = {{{0, 0, 0, 0}}, {{0, 2, 0, 0}}, {{0, 2, 2, 0}}, {{0, 0, 2, 0}}, {{0, 0, 0, 3}}, {{0, 1, -1, 5}}};
    b.planes = {{{0, 0, 1, 0}},                                     // 0: the floor, z = 0
                {{1, 0, 0, -1}}, {{-1, 0, 0, 0}}, {{0, 1, 0, -1}},  // 1-6: the unit cube, normals out
                {{0, -1, 0, 0}}, {{0, 0, 1, -1}}, {{0, 0, -1, 0}}};
    b.strings = {"stone", "wood", "collision"};  // ids 0, 6, 11
    const auto f = [](float v) { return fw(v); };
    const int32_t line = b.Add({0x815, 0, 4, 5});
    const int32_t front = b.Add({0xB, 0, line, -1});
    // Texture y is stored flipped; the OBJ gives 1 - y back.
    const int32_t a = b.Add({0x81F, 0, 0xFF0000FF, 3, f(0), f(1), f(1), f(1), f(1), f(0), 0, 1, 2});
    const int32_t a5 = b.Add({5, a, 5, 0, 3});
    const int32_t bb = b.Add({0x81F, 0, 0xFF0000FF, 3, f(0), f(1), f(1), f(0), f(0), f(0), 0, 2, 3});
    const int32_t b5 = b.Add({5, bb, 5, 0, 3});
    const int32_t floor = b.Add({4, 2, a5, b5});
    const int32_t c = b.Add({0x81F, 0, 0xFF00FF00, 4, f(0), f(0), f(1), f(0), f(1), f(1), f(0), f(1), 3, 2, 1, 0});
    const int32_t under = b.Add({5, c, 5, 6, 3});
    const int32_t d = b.Add({0x81F, 0, 0xFF0000FF, 3, f(0), f(0.5f), f(1), f(0.5f), f(0), f(0), 0, 1, 4});
    const int32_t d5 = b.Add({5, d, 5, 0, 3});
    const int32_t wall = b.Add({6, 0, d5});
    const int32_t back = b.Add({9, 0, wall, -1, -1});
    b.root = b.Add({8, 0, front, floor, under, back});

    std::vector<int32_t> cube;
    for (int32_t plane = 1; plane <= 6; ++plane) {
        const int32_t number = b.Add({0x10, 1, plane - 1});
        cube.push_back(b.Add({6, plane, number}));
    }
    const int32_t cubeVolume = b.Add({4, 6, cube[0], cube[1], cube[2], cube[3], cube[4], cube[5]});
    const int32_t number = b.Add({0x10, 1, 0});
    const int32_t half = b.Add({6, 0, number});
    const int32_t halfVolume = b.Add({4, 1, half});
    b.hand = true;
    b.handStringId = 11;
    b.handRoot = b.Add({4, 2, cubeVolume, halfVolume});
    return b;
}

// Runs bzmdump in a scratch folder of its own on a file `f.bzm` there.
class ViewTest : public ::testing::Test {
protected:
    // bzmdump OPTIONS f.bzm with `bytes` as f.bzm; options are split at spaces.
    RunResult Run(const Bytes& bytes, const std::string& options) {
        writeFile(dir_.path() / "f.bzm", bytes);
        return RunWords(options + " f.bzm");
    }
    RunResult RunWords(const std::string& words) {
        std::vector<std::string> argv{BZMDUMP_EXE};
        std::istringstream in(words);
        for (std::string word; in >> word;) argv.push_back(word);
        return runProgram(argv, dir_.path());
    }
    // The names of the files in the scratch folder.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) names.insert(entry.path().filename().string());
        return names;
    }
    ScratchDir dir_;
};

}  // namespace ase2bzm::test
