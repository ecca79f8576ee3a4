// A node tree's records laid out in post-order: offsets known before a byte is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ase2bzm {

class Node;
class ZertexList;

// One walk over the tree gives every record's offset from `at` on, and so the tree's size; the
// records are then formatted in pieces side by side and written in order, the same bytes as one
// record after another. The tree must not change while this lives.
class TreeRecords {
public:
    TreeRecords(Node& root, int64_t at);

    // The bytes of all records, summed in 64 bits: a tree can outgrow a 32-bit file.
    int64_t Size() const { return end_ - begin_; }
    // Writes every record to `f`; returns the root record's offset. Within a 32-bit file only:
    // offsets are written as 32-bit words. Write errors surface through ferror on the stream.
    int Write(std::FILE* f, ZertexList* vertices, ZertexList* planes) const;

private:
    void WriteRecords(size_t from, size_t to, std::FILE* f, ZertexList* vertices, ZertexList* planes) const;

    // Four bytes where they suffice, as a large tree has millions of records: offsets are 32-bit
    // words in any file that is written, and child slots are fewer than the bytes of the nodes.
    std::vector<Node*> nodes_;           // post-order
    std::vector<int32_t> at_;            // each record's offset
    std::vector<uint32_t> firstChild_;   // each node's child slots in childAt_, and one past the last
    std::vector<int32_t> childAt_;       // per child slot: the child record's offset, or -1 when empty
    int64_t begin_;
    int64_t end_;
};

}  // namespace ase2bzm
