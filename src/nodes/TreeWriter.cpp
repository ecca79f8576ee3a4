// The post-order writing of a tree's records, a batch at a time, its pieces formatted side by side.
#include "nodes/TreeWriter.h"

#include <algorithm>

#include "core/Threads.h"
#include "nodes/Node.h"
#include "nodes/PostOrder.h"

namespace ase2bzm {

namespace {

// Records are formatted in pieces of about this many bytes, into memory, this many pieces a batch:
// what is held at once stays about a megabyte, whatever the tree.
constexpr int64_t kPieceBytes = int64_t{64} << 10;
constexpr size_t kPiecesAtOnce = 16;
constexpr int64_t kBatchBytes = kPieceBytes * static_cast<int64_t>(kPiecesAtOnce);
// Writing a record word costs about as much as this many polygon classifications.
constexpr size_t kWordWork = 8;

// One piece: its records, and the room its bytes are formatted into, kept from batch to batch.
struct Piece {
    size_t from = 0, to = 0;
    std::vector<char> bytes;
    bool ok = false;  // the bytes hold the piece's records
};

}  // namespace

TreeWriter::TreeWriter(std::FILE* f, ZertexList* vertices, ZertexList* planes)
    : f_(f), vertices_(vertices), planes_(planes) {}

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
                n.WriteRecord(f_, finished.data() + first, vertices_, planes_);
            } else {
                if (nodes_.empty()) at_.assign(1, where);
                firstChild_.push_back(static_cast<uint32_t>(childAt_.size()));
                childAt_.insert(childAt_.end(), finished.begin() + static_cast<std::ptrdiff_t>(first),
                                finished.end());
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

void TreeWriter::WriteRecords(size_t from, size_t to, std::FILE* f) const {
    for (size_t i = from; i < to; ++i) nodes_[i]->WriteRecord(f, childAt_.data() + firstChild_[i], vertices_, planes_);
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
            // One byte more than the records: the memory stream ends what it holds with a zero.
            piece.bytes.resize(size + 1);
            std::FILE* memory = fmemopen(piece.bytes.data(), piece.bytes.size(), "w");
            if (memory == nullptr) continue;
            WriteRecords(piece.from, piece.to, memory);
            // Records that did not come to their sizes are written again straight to the stream.
            piece.ok = std::ferror(memory) == 0 && std::ftell(memory) == static_cast<long>(size);
            piece.ok = std::fclose(memory) == 0 && piece.ok;
        }
    });
    // A piece that could not be made in memory is written straight to the stream instead.
    for (const Piece& piece : pieces) {
        if (piece.ok)
            fwrite_unlocked(piece.bytes.data(), 1, piece.bytes.size() - 1, f_);
        else
            WriteRecords(piece.from, piece.to, f_);
    }
    nodes_.clear();
    at_.clear();
    firstChild_.clear();
    childAt_.clear();
}

}  // namespace ase2bzm
