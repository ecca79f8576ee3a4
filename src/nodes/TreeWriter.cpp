// The post-order writing of a tree's records, a batch at a time, its pieces formatted side by side.
#include "nodes/TreeWriter.h"

#include <algorithm>
#include <memory>

#include "core/Threads.h"
#include "nodes/Node.h"
#include "nodes/PostOrder.h"
#include "output/RecordIO.h"

namespace ase2bzm {

namespace {

// Records are formatted in pieces of about this many bytes, into memory, this many pieces a batch:
// what is held at once stays about a megabyte, whatever the tree.
constexpr int64_t kPieceBytes = int64_t{64} << 10;
constexpr size_t kPiecesAtOnce = 16;
constexpr int64_t kBatchBytes = kPieceBytes * static_cast<int64_t>(kPiecesAtOnce);
// Writing a record word costs about as much as this many polygon classifications.
constexpr size_t kWordWork = 8;

// One piece: its records, and the bytes they are formatted into.
struct Piece {
    size_t from = 0, to = 0;
    std::unique_ptr<ByteWriter> bytes;
};

}  // namespace

TreeWriter::TreeWriter(ByteWriter& out, ZertexList* vertices, ZertexList* planes)
    : out_(out), vertices_(vertices), planes_(planes) {}

int TreeWriter::Write(Node& root, int at) {
    // On one thread pieces in memory would only add a copy: each record goes straight out.
    const bool direct = threadCount() <= 1;
    // The offsets of the finished children of every open node, one above the other: a node's own
    // children are the last ChildCount() of them when it is visited.
    std::vector<int32_t> finished;
    int32_t where = at;
    VisitPostOrder(
        root,
        [&](Node& n) {
            const size_t first = finished.size() - static_cast<size_t>(n.ChildCount());
            where = at;
            at = where + n.Size();
            if (direct) {
                n.WriteRecord(out_, finished.data() + first, vertices_, planes_);
            } else {
                if (nodes_.empty()) at_.assign(1, where);
                firstChild_.push_back(static_cast<uint32_t>(childAt_.size()));
                childAt_.insert(childAt_.end(), finished.begin() + static_cast<std::ptrdiff_t>(first), finished.end());
                nodes_.push_back(&n);
                at_.push_back(at);
                if (int64_t{at} - at_.front() >= kBatchBytes) WriteBatch();
            }
            finished.resize(first);
            finished.push_back(where);
        },
        [&] { finished.push_back(-1); });
    if (!direct) WriteBatch();
    return where;
}

void TreeWriter::WriteRecords(size_t from, size_t to, ByteWriter& out) const {
    for (size_t i = from; i < to; ++i)
        nodes_[i]->WriteRecord(out, childAt_.data() + firstChild_[i], vertices_, planes_);
}

void TreeWriter::WriteBatch() {
    const size_t n = nodes_.size();
    if (n == 0) return;
    firstChild_.push_back(static_cast<uint32_t>(childAt_.size()));
    std::vector<Piece> pieces;
    for (size_t from = 0; from < n;) {
        size_t to = from + 1;
        while (to < n && int64_t{at_[to]} - at_[from] < kPieceBytes) ++to;
        pieces.emplace_back().from = from;
        pieces.back().to = to;
        from = to;
    }
    parallelForWork(pieces.size(), static_cast<size_t>(kPieceBytes / 4) * kWordWork, [&](size_t first, size_t last) {
        for (size_t k = first; k < last; ++k) {
            Piece& piece = pieces[k];
            const auto size = static_cast<size_t>(int64_t{at_[piece.to]} - at_[piece.from]);
            piece.bytes = std::make_unique<ByteWriter>(nullptr, size);
            WriteRecords(piece.from, piece.to, *piece.bytes);
        }
    });
    for (const Piece& piece : pieces) out_.Append(piece.bytes->Data(), piece.bytes->Size());
    nodes_.clear();
    at_.clear();
    firstChild_.clear();
    childAt_.clear();
}

}  // namespace ase2bzm
