// bzmdump --tree and --json on a file worked by hand, and the refusals they share with the other views.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

using Bytes = std::vector<unsigned char>;

using TextViews = ViewTest;

// Compares the parsed JSON with figures worked out from ViewLevel by hand, so a change to that
// fixture means working these numbers out again.
TEST_F(TextViews, JsonHoldsEveryFigureOfTheFile) {
    const Bytes bytes = ViewLevel().Bytes();
    // The offsets below hold for a file of exactly this length. ASSERT stops here if the fixture
    // has moved, before a dozen figures fail for the same reason.
    ASSERT_EQ(bytes.size(), 948u);
    const RunResult r = Run(bytes, "--json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const nlohmann::json j = nlohmann::json::parse(r.out);

    EXPECT_EQ(j["file"], "f.bzm");
    EXPECT_EQ(j["file_size"], 948);
    // Each offset is that of the section's own 12-byte header, and size counts the data without
    // padding. PLAN: 120 + 12 + 112 = 244, where STRN starts. STRN: 244 + 12 + 22 = 278, padded to
    // 280 for PRIM.
    const nlohmann::json sections = nlohmann::json::parse(R"([
        {"tag": "XYZS", "offset": 12, "size": 96}, {"tag": "PLAN", "offset": 120, "size": 112},
        {"tag": "STRN", "offset": 244, "size": 22}, {"tag": "PRIM", "offset": 280, "size": 636},
        {"tag": "HAND", "offset": 928, "size": 8}])");
    EXPECT_EQ(j["sections"], sections);
    EXPECT_EQ(j["vertices"], 6);
    EXPECT_EQ(j["planes"], 7);
    EXPECT_EQ(j["strings"], 3);
    // Records are counted per tree, so Node4 and Node6 appear in both lists with separate counts.
    // The main tree adds up to 14 records and the collision tree to 17.
    EXPECT_EQ(j["records"]["main"], nlohmann::json::parse(R"({"Node4": 1, "Node5": 4, "Node6": 1, "Node8": 1,
        "Node9": 1, "NodeB": 1, "Node815": 1, "Node81F": 4})"));
    EXPECT_EQ(j["records"]["collision"], nlohmann::json::parse(R"({"Node4": 3, "Node6": 7, "Node10": 7})"));
    // Leaves: the NodeB at depth 2 and the Node6 at depth 3.
    EXPECT_EQ(j["bsp"], nlohmann::json::parse(R"({"plane_nodes": 4, "leaves": 2, "max_depth": 3,
        "mean_depth": 2.5})"));
    EXPECT_EQ(j["polygons"], 4);
    EXPECT_EQ(j["polygons_per_texture"], nlohmann::json::parse(R"({"stone": 3, "wood": 1})"));
    // The box covers the ends of the line segment too. Vertex 5 at (1, -1, 5) belongs to no
    // polygon, yet it sets both the lowest y and the highest z.
    EXPECT_EQ(j["bounding_box"], nlohmann::json::parse(R"({"min": [0, -1, 0], "max": [2, 2, 5]})"));
    EXPECT_EQ(j["collision_volumes"], nlohmann::json::parse(R"([{"number": 0, "planes": 6},
        {"number": 1, "planes": 1}])"));
    EXPECT_EQ(j["line_segments"], 1);
    // Thirteen keys are compared above. A new key in the output fails here until it gets a check
    // of its own and this count is raised.
    EXPECT_EQ(j.size(), 13u) << "a figure was added without a test";
}

// The edge cases of the figures: with no leaves the mean depth must come out as 0.0 and not as a
// division by zero, and lists stay present but empty. A run that printed nothing would make parse
// throw, which fails the test as well.
TEST_F(TextViews, JsonOfFilesWithoutTreesOrVolumes) {
    BzmBuilder none = BrickTriangle();
    none.root = -1;
    none.prim.clear();
    nlohmann::json j = nlohmann::json::parse(Run(none.Bytes(), "--json").out);
    EXPECT_EQ(j["polygons"], 0);
    EXPECT_EQ(j["records"]["main"], nlohmann::json::object());
    EXPECT_EQ(j["bsp"], nlohmann::json::parse(R"({"plane_nodes": 0, "leaves": 0, "max_depth": 0, "mean_depth": 0.0})"));
    EXPECT_EQ(j["collision_volumes"], nlohmann::json::array());
    // The box is taken from the vertex list, so it is still there when no polygon is left to use
    // the vertices.
    EXPECT_EQ(j["bounding_box"], nlohmann::json::parse(R"({"min": [0, 0, 0], "max": [1, 1, 0]})"));

    // A file with a PRIM section alone: 12 bytes of file header, then 12 of section header and the
    // 4 bytes that come before the first record. Without vertices the box is null, which keeps it
    // apart from a real box of zero size at the origin.
    BzmBuilder empty;
    empty.order = "PRIM";
    j = nlohmann::json::parse(Run(empty.Bytes(), "--json").out);
    EXPECT_EQ(j["file_size"], 12 + 16);
    EXPECT_EQ(j["vertices"], 0);
    EXPECT_TRUE(j["bounding_box"].is_null());
}

// The whole outline is compared, so indentation, wording and order all count. Children are added
// before their parents, which gives each root the highest offset in its tree, while the lines
// follow the slots from the root down. Slots holding -1 print nothing: NodeB shows one child in a.
TEST_F(TextViews, TreeShowsOneNodeALine) {
    const RunResult r = Run(ViewLevel().Bytes(), "--tree");
    ASSERT_EQ(r.status, 0) << r.err;
    // PRIM offsets follow from the record sizes listed with the fixture.
    EXPECT_EQ(r.out,
              "main tree, root at PRIM offset 384:\n"
              "  Node8 @384: plane 0 (0, 0, 1, 0), 4 children in a b c d\n"
              "    NodeB @20: plane 0 (0, 0, 1, 0), 1 child in a\n"
              "      Node815 @4: line from vertex 4 to 5\n"
              "    Node4 @180: 2 children\n"
              "      Node5 @88: kind 5, texture 'stone', class 3, 1 child\n"
              "        Node81F @36: polygon 0, 3 corners, texture 'stone', colour 0xFF0000FF\n"
              "      Node5 @160: kind 5, texture 'stone', class 3, 1 child\n"
              "        Node81F @108: polygon 1, 3 corners, texture 'stone', colour 0xFF0000FF\n"
              "    Node5 @260: kind 5, texture 'wood', class 3, 1 child\n"
              "      Node81F @196: polygon 2, 4 corners, texture 'wood', colour 0xFF00FF00\n"
              "    Node9 @364: plane 0 (0, 0, 1, 0), 1 child in a\n"
              "      Node6 @352: plane 0 (0, 0, 1, 0), 1 child in a\n"
              "        Node5 @332: kind 5, texture 'stone', class 3, 1 child\n"
              "          Node81F @280: polygon 3, 3 corners, texture 'stone', colour 0xFF0000FF\n"
              "collision tree, root at PRIM offset 620:\n"
              "  Node4 @620: 2 children\n"
              "    Node4 @552: 6 children\n"
              "      Node6 @420: plane 1 (1, 0, 0, -1), 1 child in a\n"
              "        Node10 @408: number 0\n"
              "      Node6 @444: plane 2 (-1, 0, 0, 0), 1 child in a\n"
              "        Node10 @432: number 1\n"
              "      Node6 @468: plane 3 (0, 1, 0, -1), 1 child in a\n"
              "        Node10 @456: number 2\n"
              "      Node6 @492: plane 4 (0, -1, 0, 0), 1 child in a\n"
              "        Node10 @480: number 3\n"
              "      Node6 @516: plane 5 (0, 0, 1, -1), 1 child in a\n"
              "        Node10 @504: number 4\n"
              "      Node6 @540: plane 6 (0, 0, -1, 0), 1 child in a\n"
              "        Node10 @528: number 5\n"
              "    Node4 @608: 1 child\n"
              "      Node6 @596: plane 0 (0, 0, 1, 0), 1 child in a\n"
              "        Node10 @584: number 0\n");
}

// A name of 600 characters must come through uncut, which a line built in a small fixed buffer
// would not manage. The Node5 sits at 56 because 4 leading bytes and the 52-byte triangle record
// precede it.
TEST_F(TextViews, TreeShowsLongTextureNamesWhole) {
    BzmBuilder b = BrickTriangle();
    b.strings = {std::string(600, 'w')};
    const RunResult r = Run(b.Bytes(), "--tree");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("    Node5 @56: kind 5, texture '" + std::string(600, 'w') + "', class 3, 1 child\n"),
              std::string::npos);
}

// The root is depth 0 and the limit applies to both trees. The cut line counts all descendants,
// not just direct children: Node4 @180 has 2 children but 4 nodes below, two Node5 and a Node81F
// under each.
TEST_F(TextViews, TreeDepthCutsAndCounts) {
    const RunResult r = Run(ViewLevel().Bytes(), "--tree --depth 1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "main tree, root at PRIM offset 384:\n"
              "  Node8 @384: plane 0 (0, 0, 1, 0), 4 children in a b c d\n"
              "    NodeB @20: plane 0 (0, 0, 1, 0), 1 child in a\n"
              "      ... 1 node below\n"
              "    Node4 @180: 2 children\n"
              "      ... 4 nodes below\n"
              "    Node5 @260: kind 5, texture 'wood', class 3, 1 child\n"
              "      ... 1 node below\n"
              "    Node9 @364: plane 0 (0, 0, 1, 0), 1 child in a\n"
              "      ... 3 nodes below\n"
              "collision tree, root at PRIM offset 620:\n"
              "  Node4 @620: 2 children\n"
              "    Node4 @552: 6 children\n"
              "      ... 12 nodes below\n"
              "    Node4 @608: 1 child\n"
              "      ... 2 nodes below\n");
    // Zero is a valid limit that keeps just the roots, and must not be taken for a missing option.
    // The counts are the tree totals less the root: 14 - 1 = 13 and 17 - 1 = 16.
    EXPECT_EQ(Run(ViewLevel().Bytes(), "--tree --depth 0").out,
              "main tree, root at PRIM offset 384:\n"
              "  Node8 @384: plane 0 (0, 0, 1, 0), 4 children in a b c d\n"
              "    ... 13 nodes below\n"
              "collision tree, root at PRIM offset 620:\n"
              "  Node4 @620: 2 children\n"
              "    ... 16 nodes below\n");
}

// A single chain of 9000 Node6 over one Node10, 9001 records in all. A walk that recursed once per
// level would need stack in proportion to the depth of the file.
TEST_F(TextViews, DeepChainIsWalkedWithoutRecursion) {
    BzmBuilder b;
    b.planes = {{{0, 0, 1, 0}}};
    int32_t below = b.Add({0x10, 0});
    for (int i = 0; i < 9000; ++i) below = b.Add({6, 0, below});
    b.root = below;
    const RunResult cut = Run(b.Bytes(), "--tree --depth 2");
    ASSERT_EQ(cut.status, 0) << cut.err;
    // Depths 0, 1 and 2 are printed, which leaves 9001 - 3 = 8998.
    EXPECT_NE(cut.out.find("      ... 8998 nodes below\n"), std::string::npos) << cut.out;
    // Past 50 levels the lines stop moving right and name their depth: the outline stays small.
    const RunResult tree = Run(b.Bytes(), "--tree");
    ASSERT_EQ(tree.status, 0) << tree.err;
    // Two spaces for the root and two more per level: 2 + 2 * 50 = 102, the widest indent used.
    const std::string indent(102, ' ');
    // The Node6 at depth 50. The Node10 takes 8 bytes from offset 4, then come 12 bytes per Node6,
    // deepest first, so 9000 - 50 - 1 = 8949 of them lie before this one: 12 + 12 * 8949 = 107400.
    EXPECT_NE(tree.out.find("\n" + indent + "Node6 @" + std::to_string(4 + 8 + 12 * (9000 - 50 - 1)) + ": plane 0"),
              std::string::npos);
    EXPECT_NE(tree.out.find("\n" + indent + "[depth 51] Node6 @"), std::string::npos);
    EXPECT_NE(tree.out.find("\n" + indent + "[depth 9000] Node10 @4: no numbers\n"), std::string::npos);
    // An indent that kept growing would add about 81 MB of spaces, far over this bound of 1.8 MB.
    EXPECT_LT(tree.out.size(), 9001u * 200);
    const RunResult json = Run(b.Bytes(), "--json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    // This depth counts plane nodes and starts at 1, unlike the outline's, which starts at 0. The
    // lowest Node6 is therefore 9000 here, and in the outline it is the Node10 under it that has
    // depth 9000.
    EXPECT_EQ(j["bsp"]["max_depth"], 9000);
    EXPECT_EQ(j["bsp"]["leaves"], 1);
}

// The level is a sound one, so the options alone can cause the refusal.
TEST_F(TextViews, BadOptionsAreUsageErrors) {
    const Bytes bytes = ViewLevel().Bytes();
    // Messages are given without their common ending, which is added in the loop. Number options
    // must be used up to the last character, so 2x and 2m are refused, and inf is no cut position.
    // File names clash also through the .mtl that --obj derives from its own name.
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"--tree --json", "bzmdump: --tree and --json both write to standard output: choose one"},
        {"--depth 2", "bzmdump: --depth needs --tree"},
        {"--tree --depth -1", "bzmdump: --depth takes a whole number from 0 up, not '-1'"},
        {"--tree --depth 2x", "bzmdump: --depth takes a whole number from 0 up, not '2x'"},
        {"--check --json", "bzmdump: --check makes no views"},
        {"--svg p.svg --view down", "bzmdump: --view takes top, front or side, not 'down'"},
        {"--view top --json", "bzmdump: --view needs --svg"},
        {"--obj x.obj --svg x.obj", "bzmdump: --obj and --svg name the same file"},
        {"--obj x.obj --svg x.mtl", "bzmdump: --svg names the material library of --obj"},
        {"--textures . --svg p.svg", "bzmdump: --textures needs --html"},
        {"--color-by depth --json", "bzmdump: --color-by needs --svg or --html"},
        {"--html p.html --color-by height", "bzmdump: --color-by takes texture, depth or leaf, not 'height'"},
        {"--cull --html p.html", "bzmdump: --cull needs --svg"},
        {"--cut-y 2 --html p.html", "bzmdump: --cut-y needs --svg"},
        {"--svg p.svg --cut 2m", "bzmdump: --cut takes a number, not '2m'"},
        {"--svg p.svg --cut-x inf", "bzmdump: --cut-x takes a number, not 'inf'"},
        {"--svg p.x --html p.x", "bzmdump: --svg and --html name the same file"},
        {"--obj p.obj --html p.obj", "bzmdump: --obj and --html name the same file"},
        {"--obj p.obj --html p.mtl", "bzmdump: --html names the material library of --obj"},
    };
    for (const auto& c : cases) {
        const RunResult r = Run(bytes, c.options);
        EXPECT_EQ(r.status, 64) << c.options;
        EXPECT_EQ(r.err, std::string(c.message) + " (see bzmdump --help)\n") << c.options;
        EXPECT_EQ(r.out, "") << c.options;
    }
    // Run would append f.bzm after --obj, where it would be taken as the option's value. RunWords
    // puts the file first, so the option really ends the line.
    const RunResult r = RunWords("f.bzm --obj");
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.err, "bzmdump: option '--obj' needs a value (see bzmdump --help)\n");
}

}  // namespace
}  // namespace ase2bzm::test
