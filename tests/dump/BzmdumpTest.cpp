// bzmdump on hand-assembled files: sound ones shown and passed, each kind of damage reported.
#include <gtest/gtest.h>

#include <functional>

#include "dump/BzmBuilder.h"
#include "support/Files.h"
#include "support/Process.h"

namespace ase2bzm::test {
namespace {

using Bytes = std::vector<unsigned char>;

// Fixture for running the program on one generated file. Tests pass bytes to Run, which stores
// them and hands over to RunArgs; command-line tests call RunArgs directly and so start with no
// f.bzm in place. Googletest constructs a new fixture object for each test, so files are not
// shared between tests, while repeated Run calls within one test overwrite the same f.bzm.
class Bzmdump : public ::testing::Test {
protected:
    // bzmdump [option] f.bzm, with `bytes` as f.bzm; an empty option is left out.
    RunResult Run(const Bytes& bytes, const std::string& option = "") {
        // The file lies in the scratch directory and is passed by its bare name, so expected
        // messages can begin with "f.bzm: " whatever the directory is called.
        writeFile(dir_.path() / "f.bzm", bytes);
        std::vector<std::string> args;
        // An empty string pushed here would still reach the program as an argument of its own,
        // which is why it is dropped.
        if (!option.empty()) args.push_back(option);
        args.push_back("f.bzm");
        return RunArgs(args);
    }
    // Puts the program's path in front of the arguments and runs it with the scratch directory,
    // where relative names such as f.bzm are found.
    RunResult RunArgs(const std::vector<std::string>& args) {
        std::vector<std::string> argv{BZMDUMP_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, dir_.path());
    }

    ScratchDir dir_;
};

// Overwrites one word at a file offset, not a PRIM offset. In the brick file the two differ by
// 132, so the child word of the Node6 at PRIM offset 76 is at 132 + 76 + 8 = 216. The bytes come
// in by value, so the caller's copy stays as it was, and no size field is adjusted.
Bytes Patched(Bytes bytes, size_t at, int32_t word) {
    BzmBuilder::Patch(bytes, at, word);
    return bytes;
}

// Single-byte counterpart of Patched, for text and padding. An offset past the end throws
// std::out_of_range through at() instead of writing outside the vector.
Bytes WithByte(Bytes bytes, size_t at, unsigned char value) {
    bytes.at(at) = value;
    return bytes;
}

// A collision tree alone: one volume of one plane, and no main tree (root -1).
// Node10 at PRIM offset 4, Node6 at 16, the volume's Node4 at 28, the root Node4 at 40; 52 bytes of PRIM.
BzmBuilder CollisionOnly() {
    BzmBuilder b;
    // The tree's Node6 names plane index 0, so the pool needs this one entry for the file to pass
    // the check.
    b.planes = {{{0, 0, 1, -4}}};
    b.strings = {"collision"};
    // Children must be added before their parents, because a parent's words hold the offset that
    // Add returned for the child.
    const int32_t number = b.Add({0x10, 1, 7});
    const int32_t plane = b.Add({6, 0, number});
    const int32_t volume = b.Add({4, 1, plane});
    b.hand = true;
    // String ids are byte offsets into the STRN text. "collision" is the first string, so its id
    // is 0.
    b.handStringId = 0;
    b.handRoot = b.Add({4, 1, volume});
    return b;
}

// A Node10 leaf, then `levels` Node6 records each over the one before.
Bytes Node6Chain(int levels) {
    // Records are 12 bytes each after the 8-byte leaf: the leaf is at PRIM offset 4, the first
    // Node6 at 12, the next at 24, and the last, which becomes the root, at 12 * levels. With zero
    // levels the leaf itself is the root.
    BzmBuilder b;
    b.planes = {{{0, 0, 1, 0}}};
    // Two words for the leaf and three for each level, so a chain of a million levels is built
    // without reallocating.
    b.prim.reserve(static_cast<size_t>(levels) * 3 + 2);
    int32_t below = b.Add({0x10, 0});
    for (int i = 0; i < levels; ++i) below = b.Add({6, 0, below});
    b.root = below;
    return b.Bytes();
}

TEST_F(Bzmdump, ShowsTheBrickTriangleFileSectionBySectionAndNodeByNode) {
    const Bytes bytes = BrickTriangle().Bytes();
    // The patch offsets used by the damage tables below count on this exact layout, so a change in
    // the builder's output shows up here first.
    ASSERT_EQ(bytes.size(), 220u);
    const RunResult r = Run(bytes);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "f.bzm: 220 bytes\n"
              "header: magic 'BZM4', version 1, size field 208 (208 bytes follow the header)\n"
              "section 'XYZS' at file offset 12: size 48, vertices: 3\n"
              "section 'PLAN' at file offset 72: size 16, planes: 1\n"
              "section 'STRN' at file offset 100: size 7 (8 with padding), strings: 1\n"
              "  string id      0: 'brick'\n"
              "section 'PRIM' at file offset 120: size 88, root offset 76, records: 3\n"
              "main tree, root at PRIM offset 76:\n"
              "Type   6, plane:      0\n"
              "[0x  5]: string id:    0, 'brick', class :   3\n"
              "[0x81F]: col 0xFF007FFF,   3 vertices\n"
              "[   0]: vtx:      0, tx,ty: (0.00, 0.00)\n"
              "[   1]: vtx:      1, tx,ty: (0.00, 0.00)\n"
              "[   2]: vtx:      2, tx,ty: (0.00, 0.00)\n"
              "\n");
}

// Every record class once, laid out children first, with the forms a reader must accept: a Node4 entry
// without a child, a Node5 of an unknown kind (three words), a Node8 without a plane of its own and
// without its b slot, a Node11 branch without a child, and texture y that a writer would flip.
BzmBuilder EveryClass() {
    BzmBuilder b;
    b.vertices = {{{0, 0, 0, 0}}, {{0, 1, 0, 0}}, {{0, 0, 1, 0}}, {{0, 0, 0, 1}}};
    b.planes = {{{0, 0, 1, 0}}, {{1, 0, 0, -2}}};
    b.strings = {"stone", "collision"};
    // Node81F keeps its texture pairs together ahead of the vertex indices: two x,y pairs, then
    // indices 0 and 1. The values differ from each other so that a swapped or flipped coordinate
    // would change the dump.
    const int32_t p1 =
        b.Add({0x81F, 0, static_cast<int32_t>(0xFF102030u), 2, fw(0.5f), fw(0.25f), fw(1.0f), fw(0.75f), 0, 1});
    // The third word of a Node5 is its kind and decides what follows. Kind 1 stores a string id,
    // kind 4 a class and kind 5 both. What is not stored is still displayed: the expected dump has
    // class 3 here, and string id 0 with an empty name for kind 4.
    const int32_t g1 = b.Add({5, p1, 1, 0});
    const int32_t s6 = b.Add({6, 1, g1});
    // In Node820 and Node821 each vertex entry is complete in itself: texture x and y, vertex
    // index, then one extra word, unlike the separate runs of Node81F.
    const int32_t p2 = b.Add({0x820, 0, static_cast<int32_t>(0xFF0000FFu), 1, fw(0.3f), fw(2.5f), 2, 0x11223344});
    const int32_t g4 = b.Add({5, p2, 4, 9});
    const int32_t nb = b.Add({0xB, 0, s6, g4});
    const int32_t p3 = b.Add({0x821, 0, 0x55, 1, fw(1.5f), fw(0.5f), 3, 0x66});
    const int32_t g5 = b.Add({5, p3, 5, 0, 3});
    // The words after the plane index are the slots a, b and c. Only b is filled, so the dump must
    // print NULL on both sides of a real child.
    const int32_t n9 = b.Add({9, 1, -1, g5, -1});
    const int32_t v815 = b.Add({0x815, 0x77, 0, 3});
    // Three parameters and a branch count of 2 come before the branches, each a float value and a
    // child offset. The second branch has value 0 and child -1.
    const int32_t n11 = b.Add({0x11, 7, 8, 9, 2, fw(0.5f), v815, 0, -1});
    // The first -1 is the plane index and the second is the empty b slot; the other three words
    // are children. Mixing the two up would change both the "plane: -1" line and the "b: NULL"
    // line.
    const int32_t n8 = b.Add({8, -1, nb, -1, n9, n11});
    const int32_t l1b = b.Add({0x81B, 1, 2, 0, 1});
    // Kind 2 ends the record after three words. A reader that expected a string id here would take
    // the next record's type word, 0x81C, for it.
    const int32_t g2 = b.Add({5, l1b, 2});
    const int32_t l1c = b.Add({0x81C, 2, 1, 2, 0xAA});
    const int32_t l1d = b.Add({0x81D, 3, 1, 3, 0xBB});
    const int32_t l1e = b.Add({0x81E, 4, 1, 0, 0xCC, 0xDD});
    const int32_t grp = b.Add({4, 3, l1c, l1d, l1e});
    const int32_t nums = b.Add({0x10, 2, -5, 42});
    // This Node4 goes last because it refers to the records before it. Its second entry is -1,
    // which the dump shows as offset FFFFFFFF and a null child.
    b.root = b.Add({4, 5, n8, -1, g2, grp, nums});
    const int32_t c10 = b.Add({0x10, 1, 0});
    const int32_t c6 = b.Add({6, 0, c10});
    const int32_t cv = b.Add({4, 1, c6});
    b.hand = true;
    // "stone" and its zero byte take ids 0 to 5, so "collision" starts at id 6.
    b.handStringId = 6;
    b.handRoot = b.Add({4, 1, cv});
    return b;
}

TEST_F(Bzmdump, EveryRecordClassPassesTheCheckAndEveryNodeIsShown) {
    const BzmBuilder b = EveryClass();
    // The expected text below contains record offsets in hexadecimal, such as 104 for the Node8 at
    // 260. Adding or resizing a record in EveryClass moves them, and these two checks stop the
    // test before a long and confusing text difference.
    ASSERT_EQ(b.root, 416);
    ASSERT_EQ(b.handRoot, 480);
    const RunResult check = Run(b.Bytes(), "--check");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "f.bzm: ok\n");

    const RunResult r = Run(b.Bytes());
    ASSERT_EQ(r.status, 0) << r.err;
    // From here to the end the output is compared exactly. Of the section list before it, only the
    // two lines that show a string id other than 0 are looked for.
    const size_t trees = r.out.find("main tree");
    ASSERT_NE(trees, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  string id      6: 'collision'\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": size 8, string id 6, collision root 480\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(trees),
              "main tree, root at PRIM offset 416:\n"
              "Type   4 node,     5 children\n"
              "  [     104]: Type   8, plane:     -1\n"
              "Type   B, plane:      0\n"
              "Type   6, plane:      1\n"
              "[0x  5]: string id:    0, 'stone', class :   3\n"
              "[0x81F]: col 0xFF102030,   2 vertices\n"
              "[   0]: vtx:      0, tx,ty: (0.50, 0.25)\n"
              "[   1]: vtx:      1, tx,ty: (1.00, 0.75)\n"
              "\n"
              "[0x  5]: string id:    0, '', class :   9\n"
              "[0x820]: col 0xFF0000FF,   1 vertices\n"
              "[   0]: vtx:      2, col: 0x11223344, tx,ty: (0.30, 2.50)\n"
              "\n"
              "b: NULL\n"
              "Type   9, plane:      1\n"
              "a: NULL\n"
              "[0x  5]: string id:    0, 'stone', class :   3\n"
              "[0x821]: param 0x00000055,   1 vertices\n"
              "[   0]: vtx:      3, value: 0x00000066, tx,ty: (1.50, 0.50)\n"
              "\n"
              "c: NULL\n"
              "Type  11,     2 branches, params: 7, 8, 9\n"
              "  [      D0]: value 0.5: [0x815]: param 0x00000077, vtx:      0,      3\n"
              "  [FFFFFFFF]: value 0: Null child\n"
              "  [FFFFFFFF]: Null child\n"
              "  [     130]: [0x  5]: string id:    0, '', class :   3\n"
              "[0x81B]: param 0x00000001,   2 vertices\n"
              "[   0]: vtx:      0\n"
              "[   1]: vtx:      1\n"
              "\n"
              "  [     17C]: Type   4 node,     3 children\n"
              "  [     13C]: [0x81C]: param 0x00000002,   1 vertices\n"
              "[   0]: vtx:      2, value: 0x000000AA\n"
              "\n"
              "  [     150]: [0x81D]: param 0x00000003,   1 vertices\n"
              "[   0]: vtx:      3, value: 0x000000BB\n"
              "\n"
              "  [     164]: [0x81E]: param 0x00000004,   1 vertices\n"
              "[   0]: vtx:      0, values: 0x000000CC, 0x000000DD\n"
              "\n"
              "  [     190]: Type  10,     2 numbers.\n"
              "         -5,          42, .\n"
              "collision tree, root at PRIM offset 480:\n"
              "Type   4 node,     1 children\n"
              "  [     1D4]: Type   4 node,     1 children\n"
              "  [     1C8]: Type   6, plane:      0\n"
              "Type  10,     1 numbers.\n"
              "          0, .\n");
}

TEST_F(Bzmdump, SoundFilesOfOtherShapesPassTheCheck) {
    // A main root of -1 is valid when HAND has a tree of its own.
    const RunResult collision = Run(CollisionOnly().Bytes(), "--check");
    EXPECT_EQ(collision.status, 0) << collision.out << collision.err;
    EXPECT_EQ(collision.out, "f.bzm: ok\n");

    BzmBuilder empty;  // empty pools, an empty string table, no tree: PRIM holds just the word -1
    const RunResult none = Run(empty.Bytes(), "--check");
    EXPECT_EQ(none.status, 0) << none.out << none.err;

    // Depth has no limit: a million Node6 over one Node10 are read, rewritten and freed without recursion.
    const RunResult deepest = Run(Node6Chain(1000000), "--check");
    EXPECT_EQ(deepest.status, 0) << deepest.err;
    EXPECT_EQ(deepest.out, "f.bzm: ok\n");
}

TEST_F(Bzmdump, DeepChainIsShownNodeByNode) {
    constexpr int kLevels = 100000;
    const RunResult r = Run(Node6Chain(kLevels));
    ASSERT_EQ(r.status, 0) << r.err;
    // The Node10 takes PRIM offsets 4 to 11, the Node6 records follow it 12 bytes each.
    const std::string tree = "main tree, root at PRIM offset " + std::to_string(12 * kLevels) + ":\n";
    // The section list ahead of the tree is skipped; its content is not what this test is about.
    const size_t start = r.out.find(tree);
    ASSERT_NE(start, std::string::npos);
    std::string expected = tree;
    for (int i = 0; i < kLevels; ++i) expected += "Type   6, plane:      0\n";
    expected += "Type  10,     0 numbers.\n.\n";
    // The comparison runs to the end of the output, so surplus text fails too. EXPECT_TRUE is used
    // with a 200-character excerpt because EXPECT_EQ would print both texts on failure, each about
    // 2.4 MB (100000 lines of 24 bytes).
    EXPECT_TRUE(r.out.compare(start, std::string::npos, expected) == 0) << r.out.substr(start, 200);
}

// Damage that leaves no readable tree: one line on standard error, exit 2, in both modes. The shared-child
// cases have 2^60 paths: a reader that walked paths instead of records would never end, which the test
// timeout reports.
struct Fatal {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // A function, not finished bytes, so the file is built inside the running test. Expectations
    // in a builder, as in AbsurdCountIn100Bytes, then count for that test.
    std::function<Bytes()> bytes;
    // The message without the "bzmdump: f.bzm: " prefix and the newline, both of which the test
    // adds.
    const char* error;
};
// Googletest finds this by argument-dependent lookup and prints the case name; without it, a
// failure would show the struct's raw bytes.
void PrintTo(const Fatal& f, std::ostream* os) { *os << f.name; }

class BzmdumpFatal : public Bzmdump, public ::testing::WithParamInterface<Fatal> {};

TEST_P(BzmdumpFatal, OneLineOnStandardErrorAndExitTwo) {
    const Bytes bytes = GetParam().bytes();
    const std::string expected = std::string("bzmdump: f.bzm: ") + GetParam().error + "\n";
    for (const char* options : {"", "--check"}) {
        const RunResult r = Run(bytes, options);
        EXPECT_EQ(r.status, 2) << options;
        EXPECT_EQ(r.err, expected) << options;
        // Standard output must be empty when showing a file, so no partial dump may come before
        // the error. For --check only the status and standard error are compared.
        if (std::string(options).empty()) {
            EXPECT_EQ(r.out, "");
        }
    }
}

Bytes SharedSixtyLevels() {
    // Each level is a Node4 whose two entries both name the level below: 2^60 paths to the Node10.
    BzmBuilder b;
    // The leaf takes offsets 4 to 11, so the lowest Node4 is at 12. Its second entry names offset
    // 4 again, and that is the repeat the expected message reports.
    int32_t below = b.Add({0x10, 0});
    for (int i = 0; i < 60; ++i) below = b.Add({4, 2, below, below});
    b.root = below;
    return b.Bytes();
}

// The record really has 8 words, 32 bytes, whatever it claims. A count of 0x7FFFFFFF needs 4 *
// (2147483647 + 2) = 8589934596 bytes; cut to 32 bits that would be 4 and seem to fit, so the size
// must be computed in a wider type.
Bytes AbsurdCountIn100Bytes(int32_t count) {
    BzmBuilder b;
    b.root = b.Add({4, count, 0, 0, 0, 0, 0, 0});
    Bytes bytes = b.Bytes();
    // A non-fatal EXPECT, since ASSERT macros return without a value and cannot be used in a
    // function that returns bytes.
    EXPECT_EQ(bytes.size(), 100u);
    return bytes;
}

// Offsets into the brick file: 20 is the XYZS size word, 192 the child word of the Node5 (132 + 56
// + 4) and 216 that of the Node6. Writing 76 at 192 points the Node5 back at the root above it,
// which closes the cycle.
INSTANTIATE_TEST_SUITE_P(
    Damage, BzmdumpFatal,
    ::testing::Values(
        Fatal{"Truncated",
              [] {
                  Bytes bytes = BrickTriangle().Bytes();
                  // The cut falls inside PRIM: its data starts at 132 and claims 88 bytes, up to
                  // 220, while 200 remain.
                  bytes.resize(200);
                  return bytes;
              },
              "section 'PRIM' at file offset 120: data of 88 bytes run past the end of the file (200 bytes)"},
        Fatal{"ShorterThanTheHeader", [] { return Bytes(8, 0); },
              "truncated: 8 bytes, shorter than the 12-byte header"},
        Fatal{"WrongMagic", [] { return Patched(BrickTriangle().Bytes(), 0, 0x425A4D35); },
              "wrong magic 'BZM5' (0x425A4D35), expected 'BZM4'"},
        Fatal{"SectionSizePastTheEnd", [] { return Patched(BrickTriangle().Bytes(), 20, 4800); },
              "section 'XYZS' at file offset 12: data of 4800 bytes run past the end of the file (220 bytes)"},
        Fatal{"ChildOutsidePrim", [] { return Patched(BrickTriangle().Bytes(), 216, 400); },
              "child offset 400 of the Node6 at PRIM offset 76 lies outside the node records of the PRIM data "
              "(4 to 87)"},
        Fatal{"ChildAtTheRootOffsetWord", [] { return Patched(BrickTriangle().Bytes(), 216, 0); },
              "child offset 0 of the Node6 at PRIM offset 76 lies outside the node records of the PRIM data "
              "(4 to 87)"},
        Fatal{"Cycle", [] { return Patched(BrickTriangle().Bytes(), 192, 76); },
              "child offset 76 of the Node5 at PRIM offset 56 refers back to an enclosing record: a cycle"},
        Fatal{"SharedChildSixtyLevels", SharedSixtyLevels,
              "child offset 4 of the Node4 at PRIM offset 12 refers to a record already reached: a shared child"},
        Fatal{"AbsurdCount", [] { return AbsurdCountIn100Bytes(0x7FFFFFFF); },
              "Node4 at PRIM offset 4 claims 2147483647 children: 8589934596 bytes, but the PRIM data has 32 left"},
        Fatal{"NegativeCount", [] { return AbsurdCountIn100Bytes(INT32_MIN); },
              "Node4 at PRIM offset 4 claims a negative number of children (-2147483648)"},
        Fatal{"HandRootOutsidePrim",
              [] {
                  BzmBuilder b = CollisionOnly();
                  // The collision file has 52 bytes of PRIM data, so 200 is well past the last
                  // valid offset, 51.
                  b.handRoot = 200;
                  return b.Bytes();
              },
              "HAND root offset 200 lies outside the node records of the PRIM data (4 to 51)"}),
    [](const ::testing::TestParamInfo<Fatal>& info) { return std::string(info.param.name); });

// Damage that --check reports while the file stays readable: exit 1, the problem on standard output.
struct Finding {
    const char* name;
    std::function<Bytes()> bytes;
    // The message without the "f.bzm: " prefix and newline. Findings go to standard output, so
    // there is no program name in front.
    const char* problem;
    bool only;  // no other problem is expected
};
void PrintTo(const Finding& f, std::ostream* os) { *os << f.name; }

class BzmdumpFinding : public Bzmdump, public ::testing::WithParamInterface<Finding> {};

TEST_P(BzmdumpFinding, CheckListsTheProblemAndExitsOne) {
    const Bytes bytes = GetParam().bytes();
    const std::string line = std::string("f.bzm: ") + GetParam().problem + "\n";
    const RunResult r = Run(bytes, "--check");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // With `only` set, the line must be the whole output, which also proves that the damage sets
    // off no other finding. Otherwise further lines may surround it.
    if (GetParam().only) {
        EXPECT_EQ(r.out, line);
    } else {
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
    // The same bytes without --check must exit 0, which separates these cases from the Fatal ones.
    EXPECT_EQ(Run(bytes).status, 0) << "a readable file is still shown";
}

Bytes RecordInsideARecord() {
    BzmBuilder b;
    const int32_t numbers = b.Add({0x10, 2, 0x10, 0});  // its third word reads as a Node10 of no numbers
    // The second entry names offset 4 + 8 = 12, within the Node10 that spans 4 to 19. The type
    // word there is a known one, so the fault shows only by comparing record extents.
    b.root = b.Add({4, 2, numbers, numbers + 8});
    return b.Bytes();
}

Bytes SectionsOutOfOrder() {
    BzmBuilder b = BrickTriangle();
    // PLAN takes 12 + 16 bytes after the 12-byte header, so XYZS lands at 40. HAND can be left out
    // of the list because the brick scene has none.
    b.order = "PLAN XYZS STRN PRIM";
    return b.Bytes();
}

// Any offset can be given, including -1 for no root; the tree records stay as they are, so only
// the HAND reference changes.
Bytes HandRootAt(int32_t offset) {
    BzmBuilder b = CollisionOnly();
    b.handRoot = offset;
    return b.Bytes();
}

// In the brick file the STRN text starts at 112: "brick", its zero byte at 117, the end mark at
// 118 and one padding byte at 119. Index cases use the first value past the pool, 3 of 3 vertices
// and 1 of 1 planes, and string id 2 points into the middle of "brick".
INSTANTIATE_TEST_SUITE_P(
    Damage, BzmdumpFinding,
    ::testing::Values(
        Finding{"SizeField", [] { return Patched(BrickTriangle().Bytes(), 8, 5); },
                "size field is 5, but 208 bytes follow the header", true},
        Finding{"SectionOrder", SectionsOutOfOrder, "section 'XYZS' at file offset 40 is out of order", true},
        Finding{"StrnEndMark", [] { return WithByte(BrickTriangle().Bytes(), 118, 0x7E); },
                "STRN end mark at file offset 118 is 0x7E, expected 0x7F", true},
        Finding{"StrnPadding", [] { return WithByte(BrickTriangle().Bytes(), 119, '!'); },
                "STRN padding byte at file offset 119 is 0x21, expected 0x20", true},
        Finding{"StrnTextUnterminated", [] { return WithByte(BrickTriangle().Bytes(), 117, 'x'); },
                "STRN text at id 0 has no zero byte before the end mark", true},
        Finding{"HandStringNotCollision",
                [] {
                    BzmBuilder b = CollisionOnly();
                    // Id 0 is still the start of a string, so only the name is wrong. The tab also
                    // shows that control characters are printed as escapes, here \x09.
                    b.strings = {"a\tb"};
                    return b.Bytes();
                },
                "HAND string id 0 names 'a\\x09b', expected 'collision'", true},
        Finding{"ChildInsideARecord", RecordInsideARecord,
                "the Node10 at PRIM offset 12, a child of the Node4 at PRIM offset 20, starts inside the Node10 "
                "record at PRIM offset 4 to 19",
                false},
        Finding{"ChildAtAZeroWord", [] { return Patched(BrickTriangle().Bytes(), 216, 8); },
                "child offset 8 of the Node6 at PRIM offset 76 names no record (its type word is 0)", false},
        Finding{"ChildOfUnknownType", [] { return Patched(BrickTriangle().Bytes(), 136, 0x816); },
                "child offset 4 of the Node5 at PRIM offset 56 names an unknown type code 0x816", false},
        Finding{"VertexIndex", [] { return Patched(BrickTriangle().Bytes(), 176, 3); },
                "Node81F at PRIM offset 4: vertex index 3 (entry 0) outside the vertex pool, which holds 3", true},
        Finding{"PlaneIndex", [] { return Patched(BrickTriangle().Bytes(), 212, 1); },
                "Node6 at PRIM offset 76: plane index 1 outside the plane pool, which holds 1", true},
        Finding{"StringId", [] { return Patched(BrickTriangle().Bytes(), 200, 2); },
                "Node5 at PRIM offset 56: string id 2 names no string start", true},
        Finding{"HandRootNotTheCollisionRoot", [] { return HandRootAt(16); },
                "HAND root at PRIM offset 16 is a Node6, not a Node4 group", false},
        Finding{"HandWithoutRoot", [] { return HandRootAt(-1); }, "HAND names no collision root (offset -1)", false},
        Finding{"RoundTrip", [] { return Patched(BrickTriangle().Bytes(), 140, 7); },
                "round trip: the rewritten PRIM data differs at PRIM offset 8 (file offset 140): 0x00000000 written, "
                "0x00000007 in the file",
                true}),
    [](const ::testing::TestParamInfo<Finding>& info) { return std::string(info.param.name); });

TEST_F(Bzmdump, CommandLine) {
    const RunResult help = RunArgs({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the help text free to change.
    EXPECT_EQ(help.out.rfind("Usage: bzmdump [--check] FILE.bzm\n", 0), 0u) << help.out;

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    // Faults in the arguments give status 64, a file that cannot be read gives 2. This test never
    // calls Run, so missing.bzm does not exist in the scratch directory.
    for (const Case& c :
         {Case{{}, 64, "bzmdump: expected one BZM file, got 0 (see bzmdump --help)\n"},
          Case{{"a.bzm", "b.bzm"}, 64, "bzmdump: expected one BZM file, got 2 (see bzmdump --help)\n"},
          Case{{"--verbose", "x.bzm"}, 64, "bzmdump: unknown option '--verbose' (see bzmdump --help)\n"},
          Case{{"missing.bzm"}, 2, "bzmdump: cannot read 'missing.bzm': No such file or directory\n"}}) {
        // The cases share the checks below, so the expected message is attached to tell which one
        // failed.
        SCOPED_TRACE(c.err);
        const RunResult r = RunArgs(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace ase2bzm::test
