// A BZM file past 2^31 - 1 bytes cannot hold its own sizes and offsets: the writer refuses it before writing.
#include <cerrno>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "convert/BzmWriter.h"
#include "nodes/Node.h"
#include "output/GStringList.h"
#include "output/RecordIO.h"
#include "output/ZertexList.h"

namespace ase2bzm {
namespace {

// A childless tree that claims a size and records whether it was asked to write its record.
class SizedTree : public Node {
public:
    explicit SizedTree(int size) : size_(size) {}
    int Size() override { return size_; }
    void ReadRecord(ByteReader&, int, int, GStringList*, std::vector<ChildRef>&) override {}
    void WriteRecord(ByteWriter&, const int32_t*, ZertexList*, ZertexList*) override { written = true; }
    bool written = false;

private:
    int size_;
};

// With empty pools and no string the file holds the 12-byte header, XYZS and PLAN headers (12 each), STRN with its
// end mark padded to 16, the PRIM header (12) and its root word (4): 68 bytes around the tree.
constexpr int kBytesAroundTree = 12 + 12 + 12 + 16 + 12 + 4;

TEST(BzmSizeLimit, OneByteOverTheLimitIsRefusedBeforeAnyWrite) {
    for (const int64_t over : {int64_t{0}, int64_t{1}}) {
        SCOPED_TRACE(over);
        ZertexList vertices;
        ZertexList planes;
        GStringList strings;
        SizedTree tree(static_cast<int>(INT32_MAX - kBytesAroundTree + over));
        MemorySink out;
        errno = 0;
        const int64_t written = WriteBzm(out, &vertices, &planes, &strings, &tree, nullptr);
        if (over == 0) {
            // Exactly at the limit the layout goes ahead (the fake tree itself writes nothing).
            EXPECT_TRUE(tree.written);
        } else {
            EXPECT_EQ(written, -1);
            EXPECT_EQ(errno, EFBIG);
            EXPECT_FALSE(tree.written);
            EXPECT_TRUE(out.bytes.empty());
        }
    }
}

}  // namespace
}  // namespace ase2bzm
