// Tests of a tree's records written in batches of pieces: offsets and bytes across them, on any threads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Threads.h"
#include "nodes/Node4.h"
#include "nodes/NodeSupport.h"

namespace ase2bzm {
namespace {

// A group of kGroups groups of kLeaves one-number lists, number g * kLeaves + j: some 1.6 MB of
// records, many pieces in two batches, and the outer group names children in every one of them.
constexpr int kGroups = 1000;
constexpr int kLeaves = 100;
constexpr uint32_t kNumbersType = 0x10;
constexpr uint32_t kGroupType = 4;
constexpr uint32_t kLeafBytes = 12;                                  // type, count, the number
constexpr uint32_t kInnerBytes = 8 + 4 * kLeaves;                    // type, count, an offset per child
constexpr uint32_t kGroupSpan = kLeaves * kLeafBytes + kInnerBytes;  // an inner group and its leaves

std::unique_ptr<Node4> wideTree() {
    auto root = std::make_unique<Node4>();
    for (int g = 0; g < kGroups; ++g) {
        auto inner = std::make_unique<Node4>();
        for (int j = 0; j < kLeaves; ++j) inner->AddChild(test::numbers({g * kLeaves + j}));
        root->AddChild(std::move(inner));
    }
    return root;
}

// Post-order from offset `at`: each inner group's leaves, then the group, and the outer group last.
std::vector<uint32_t> expectedWords(uint32_t at) {
    std::vector<uint32_t> words;
    for (uint32_t g = 0; g < kGroups; ++g) {
        const uint32_t start = at + g * kGroupSpan;
        for (uint32_t j = 0; j < kLeaves; ++j) words.insert(words.end(), {kNumbersType, 1, g * kLeaves + j});
        words.insert(words.end(), {kGroupType, kLeaves});
        for (uint32_t j = 0; j < kLeaves; ++j) words.push_back(start + j * kLeafBytes);
    }
    words.insert(words.end(), {kGroupType, kGroups});
    for (uint32_t g = 0; g < kGroups; ++g) words.push_back(at + g * kGroupSpan + kLeaves * kLeafBytes);
    return words;
}

TEST(TreeWriter, WideTreeIsTheSameBytesInPiecesOnOneOrFourThreads) {
    constexpr int kAt = 4;
    const std::vector<uint32_t> expected = expectedWords(kAt);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::unique_ptr<Node4> tree = wideTree();
        EXPECT_EQ(tree->TreeSize(), int64_t{kGroups} * kGroupSpan + 8 + 4 * kGroups);
        setThreadCount(threads);  // a piece's words are work enough for a task of its own
        const test::WrittenTree written = test::writeTree(*tree, kAt);
        setThreadCount(0);
        EXPECT_EQ(written.root, kAt + kGroups * kGroupSpan);
        EXPECT_TRUE(test::wordsOf(written.bytes, kAt) == expected) << "the records differ";
    }
}

}  // namespace
}  // namespace ase2bzm
