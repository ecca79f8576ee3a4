// Writes a node tree's records in post-order, batches of them formatted side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ase2bzm {

class ByteWriter;
class Node;
class ZertexList;

// One walk over the tree: each record's offset follows from the sizes of those before it, so a
// batch of records is formatted in pieces on the loop threads, into memory, and the pieces are
// written in order, the same bytes as one record after another. Only a batch is held at a time.
class TreeWriter {
public:
    TreeWriter(ByteWriter& out, ZertexList* vertices, ZertexList* planes);

    // Writes the subtree's records from offset `at` on; returns the root record's offset. Write
    // errors stay with the writer.
    int Write(Node& root, int at);

private:
    void WriteBatch();
    void WriteRecords(size_t from, size_t to, ByteWriter& out) const;

    ByteWriter& out_;
    ZertexList* vertices_;
    ZertexList* planes_;
    // The batch: its records in post-order, where each starts (and one past the last), and the
    // offsets of each one's children, -1 for an empty slot.
    std::vector<Node*> nodes_;
    std::vector<int32_t> at_;
    std::vector<uint32_t> firstChild_;
    std::vector<int32_t> childAt_;
};

}  // namespace ase2bzm
