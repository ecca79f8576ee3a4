// Files far larger than what they hold: the problems past the first thousand are counted, and the views that grow
// with the file are written a batch at a time with the same bytes as held whole.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "dump/BzmFile.h"
#include "dump/JsonStats.h"
#include "dump/Level.h"
#include "dump/TreeView.h"
#include "dump/ViewFixtures.h"

namespace ase2bzm::test {
namespace {

// The brick triangle's file with `extra` more vertex pools behind its sections, 60 bytes each: every one is
// "second", and the file is otherwise sound.
Bytes WithRepeatedPools(int extra) {
    BzmBuilder b = BrickTriangle();
    for (int i = 0; i < extra; ++i) b.order += " XYZS";
    return b.Bytes();
}

class LargeFile : public ViewTest {};

TEST_F(LargeFile, CheckListsTheFirstThousandProblemsAndCountsTheRest) {
    const RunResult r = Run(WithRepeatedPools(1500), "--check");
    EXPECT_EQ(r.status, 1);
    // The sections end at 220 (see BrickTriangle); the pools follow every 60 bytes.
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += "f.bzm: second 'XYZS' section at file offset " + std::to_string(220 + 60 * i) + "\n";
    expected += "f.bzm: 500 more problems, not listed\n";
    EXPECT_EQ(r.out, expected);
}

// The sections are written by hand into nlohmann's layout; read back and written by nlohmann, they must be the
// same text.
TEST_F(LargeFile, JsonOfManySectionsIsNlohmannsOwnLayout) {
    const RunResult r = Run(WithRepeatedPools(3000), "--json");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::ordered_json stats = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(stats["sections"].size(), 3004u);
    EXPECT_EQ(stats["sections"][4], nlohmann::ordered_json::parse(R"({"tag": "XYZS", "offset": 220, "size": 48})"));
    EXPECT_TRUE(r.out == stats.dump(2) + "\n") << "the text differs from nlohmann's dump of it";
}

// A chain of Node6 records, shown as an outline of some 300 kB: written in batches, it is the text held whole.
TEST(LargeTree, WrittenInBatchesItIsTheOutlineHeldWhole) {
    BzmBuilder b;
    b.planes = {{{0, 0, 1, 0}}};
    int32_t below = b.Add({0x10, 0});
    for (int i = 0; i < 5000; ++i) below = b.Add({6, 0, below});
    b.root = below;
    const dump::BzmFile file = dump::LoadBzm("chain.bzm", b.Bytes());
    ASSERT_FALSE(file.Fatal());
    const dump::Level level = dump::GatherLevel(file);
    for (const int depth : {dump::kTreeDepthAll, 4000}) {
        SCOPED_TRACE(depth);
        const std::string whole = dump::TreeView(file, level, depth);
        ASSERT_GT(whole.size(), size_t{3} << 16) << "too small to be written in several batches";
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        dump::WriteTreeView(file, level, depth, out);
        EXPECT_TRUE(readAll(out) == whole);
        std::fclose(out);
    }
}

}  // namespace
}  // namespace ase2bzm::test
