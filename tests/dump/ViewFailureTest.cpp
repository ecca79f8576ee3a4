// Every view refuses a damaged file as the dump does, and a view that cannot be written leaves no file behind.
#include <gtest/gtest.h>

#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

using Bytes = std::vector<unsigned char>;

using ViewFailure = ViewTest;

// Views alone and combined, to standard output and to files. A new view or option belongs here
// too, so that it is run against each damaged file below.
const char* const kViews[] = {"--obj v.obj",
                              "--svg v.svg",
                              "--tree",
                              "--json",
                              "--obj v.obj --svg v.svg --json",
                              "--html v.html",
                              "--html v.html --textures . --color-by leaf",
                              "--svg v.svg --color-by depth --cut 1 --cut-x 2 --cull"};

TEST_F(ViewFailure, DamagedFileIsRefusedWithOneLineAndNoFiles) {
    const Bytes whole = ViewLevel().Bytes();
    Bytes badMagic = whole;
    // The magic is a little-endian number that the message spells from its highest byte down, so
    // byte 0 is the last letter: BZM4 turns into BZMX.
    badMagic[0] = 'X';
    Bytes cycle = whole;
    // PRIM section at 280, 12 bytes of header, the record at 384 in the data, then 8 bytes for its
    // type and plane: file position 684.
    BzmBuilder::Patch(cycle, 280 + 12 + 384 + 8, 384);  // the root Node8's slot a names the Node8 itself
    // Cutting at 600 leaves the PRIM header at 280 whole, but its data would have to reach 928.
    const struct {
        const char* name;
        Bytes bytes;
        const char* line;
    } files[] = {
        {"cut inside PRIM", Bytes(whole.begin(), whole.begin() + 600),
         "bzmdump: f.bzm: section 'PRIM' at file offset 280: data of 636 bytes run past the end of the file (600 "
         "bytes)\n"},
        {"wrong magic", badMagic, "bzmdump: f.bzm: wrong magic 'BZMX' (0x425A4D58), expected 'BZM4'\n"},
        {"cycle", cycle,
         "bzmdump: f.bzm: child offset 384 of the Node8 at PRIM offset 384 refers back to an enclosing record: a "
         "cycle\n"},
    };
    for (const auto& f : files) {
        for (const char* view : kViews) {
            SCOPED_TRACE(std::string(f.name) + ", " + view);
            const RunResult r = Run(f.bytes, view);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, f.line);
            // All runs share one scratch folder and Files lists whatever is in it, so a leftover
            // temporary file fails this check too.
            EXPECT_EQ(Files(), std::set<std::string>{"f.bzm"});
        }
    }
}

// Failing to write has status 3, apart from 2 for a damaged file and 64 for bad options. The
// missing folder is not created.
TEST_F(ViewFailure, UnwritableViewLeavesNoFile) {
    const Bytes bytes = ViewLevel().Bytes();
    // The OBJ and its MTL could be written, the plan cannot: none of them is left.
    const RunResult r = Run(bytes, "--obj v.obj --svg missing/v.svg");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bzmdump: cannot write 'missing/v.svg': No such file or directory\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(Files(), std::set<std::string>{"f.bzm"});

    const RunResult obj = Run(bytes, "--obj missing/v.obj");
    EXPECT_EQ(obj.status, 3);
    EXPECT_NE(obj.err.find("bzmdump: cannot write 'missing/v.obj': No such file or directory\n"), std::string::npos);
    EXPECT_EQ(Files(), std::set<std::string>{"f.bzm"});
}

TEST_F(ViewFailure, ViewReplacesAnOlderFileOnlyWhenComplete) {
    writeFile(dir_.path() / "v.obj", std::string("older\n"));
    ASSERT_EQ(Run(ViewLevel().Bytes(), "--obj v.obj").status, 0);
    // rfind with position 0 tests for a prefix: the old text is gone and the new file starts with
    // its header line.
    EXPECT_EQ(readFile(dir_.path() / "v.obj").rfind("# f.bzm: 4 polygons", 0), 0u);
    // The material library comes along with the OBJ, and no temporary name remains after success.
    EXPECT_EQ(Files(), (std::set<std::string>{"f.bzm", "v.mtl", "v.obj"}));
}

}  // namespace
}  // namespace ase2bzm::test
