// The post-order layout of a tree's records and their writing in pieces formatted side by side.
#include "nodes/TreeRecords.h"

#include <algorithm>

#include "core/Threads.h"
#include "nodes/Node.h"
#include "nodes/PostOrder.h"

namespace ase2bzm {

namespace {

// Records are formatted in pieces of about this many bytes, into memory, and handed to the stream
// in order, this many pieces at a time: what is held at once stays about a megabyte.
constexpr int64_t kPieceBytes = int64_t{64} << 10;
constexpr size_t kPiecesAtOnce = 16;
// Writing a record word costs about as much as this many polygon classifications.
constexpr size_t kWordWork = 8;

// One piece: its records, and the room its bytes are formatted into, kept from batch to batch.
struct Piece {
    size_t from = 0, to = 0;
    std::vector<char> bytes;
    bool ok = false;  // the bytes hold the piece's records
};

}  // namespace

TreeRecords::TreeRecords(Node& root, int64_t at) : begin_(at) {
    // The offsets of the finished children of every open node, one above the other: a node's own
    // children are the last ChildCount() of them when it is visited.
    std::vector<int32_t> finished;
    VisitPostOrder(
        root,
        [&](Node& n) {
            const size_t first = finished.size() - static_cast<size_t>(n.ChildCount());
            firstChild_.push_back(static_cast<uint32_t>(childAt_.size()));
            childAt_.insert(childAt_.end(), finished.begin() + static_cast<std::ptrdiff_t>(first), finished.end());
            finished.resize(first);
            // Past the 32-bit range only in a tree too large to be written, which is refused first.
            finished.push_back(static_cast<int32_t>(at));
            nodes_.push_back(&n);
            at_.push_back(static_cast<int32_t>(at));
            at += n.Size();
        },
        [&] { finished.push_back(-1); });
    firstChild_.push_back(static_cast<uint32_t>(childAt_.size()));
    end_ = at;
}

void TreeRecords::WriteRecords(size_t from, size_t to, std::FILE* f, ZertexList* vertices, ZertexList* planes) const {
    for (size_t i = from; i < to; ++i) nodes_[i]->WriteRecord(f, childAt_.data() + firstChild_[i], vertices, planes);
}

int TreeRecords::Write(std::FILE* f, ZertexList* vertices, ZertexList* planes) const {
    const size_t n = nodes_.size();
    const int root = n == 0 ? static_cast<int>(begin_) : at_[n - 1];
    // On one thread the pieces would only add a copy and their room.
    if (threadCount() <= 1) {
        WriteRecords(0, n, f, vertices, planes);
        return root;
    }
    auto end = [&](size_t i) { return i < n ? int64_t{at_[i]} : end_; };
    std::vector<Piece> pieces(std::min(kPiecesAtOnce, n));
    for (size_t from = 0; from < n;) {
        // The next pieces, each of whole records.
        size_t count = 0;
        for (; count < pieces.size() && from < n; ++count) {
            size_t to = from + 1;
            while (to < n && end(to) - end(from) < kPieceBytes) ++to;
            pieces[count].from = from;
            pieces[count].to = to;
            from = to;
        }
        parallelForWork(count, static_cast<size_t>(kPieceBytes / 4) * kWordWork, [&](size_t first, size_t last) {
            for (size_t k = first; k < last; ++k) {
                Piece& piece = pieces[k];
                const auto size = static_cast<size_t>(end(piece.to) - end(piece.from));
                // One byte more than the records: the memory stream ends what it holds with a zero.
                piece.bytes.resize(size + 1);
                piece.ok = false;
                std::FILE* memory = fmemopen(piece.bytes.data(), piece.bytes.size(), "w");
                if (memory == nullptr) continue;
                WriteRecords(piece.from, piece.to, memory, vertices, planes);
                // Records that did not come to their sizes are written again straight to the stream.
                piece.ok = std::ferror(memory) == 0 && std::ftell(memory) == static_cast<long>(size);
                piece.ok = std::fclose(memory) == 0 && piece.ok;
            }
        });
        // A piece that could not be made in memory is written straight to the stream instead.
        for (size_t k = 0; k < count; ++k) {
            const Piece& piece = pieces[k];
            if (piece.ok)
                fwrite_unlocked(piece.bytes.data(), 1, piece.bytes.size() - 1, f);
            else
                WriteRecords(piece.from, piece.to, f, vertices, planes);
        }
    }
    return root;
}

}  // namespace ase2bzm
