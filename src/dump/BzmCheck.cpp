// Record layout and round-trip checks of a loaded BZM file.
#include "dump/BzmCheck.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "output/RecordIO.h"

namespace ase2bzm::dump {

namespace {

// `sorted` holds every record reached, ordered by offset, so the parent is found by binary search.
std::string Reached(const std::vector<const Record*>& sorted, const Record& r) {
    if (r.parent < 0) return "a root";
    // The search gives the first record at or behind the parent's offset, so the offset is
    // compared again before that record's type is named.
    const auto parent = std::lower_bound(sorted.begin(), sorted.end(), r.parent,
                                         [](const Record* p, int32_t offset) { return p->offset < offset; });
    const bool found = parent != sorted.end() && (*parent)->offset == r.parent;
    return std::string("a child of the ") + (found ? TypeName((*parent)->type) : "record") + " at PRIM offset " +
           std::to_string(r.parent);
}

void Note(BzmFile& file, const std::string& text) { file.Report(Problem{false, text}); }

}  // namespace

// Sweeps the records in offset order and notes where one starts inside another and where bytes lie
// between them or behind the last.
void CheckLayout(BzmFile& file) {
    std::vector<const Record*> sorted;
    sorted.reserve(file.records.size());
    for (const Record& r : file.records) sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(), [](const Record* x, const Record* y) { return x->offset < y->offset; });
    // The first byte not yet accounted for. It starts at 4 because the root-offset word takes
    // bytes 0 to 3.
    int64_t covered = 4;
    const Record* last = nullptr;
    for (const Record* r : sorted) {
        if (r->offset < covered && last) {
            Note(file, "the " + std::string(TypeName(r->type)) + " at PRIM offset " + std::to_string(r->offset) + ", " +
                           Reached(sorted, *r) + ", starts inside the " + TypeName(last->type) +
                           " record at PRIM offset " + std::to_string(last->offset) + " to " +
                           std::to_string(last->offset + last->size - 1));
        } else if (r->offset > covered) {
            Note(file, "PRIM bytes " + std::to_string(covered) + " to " + std::to_string(r->offset - 1) +
                           " belong to no record");
        }
        // The covered end only moves forward, so a short record inside a long one does not open a
        // false gap. With records at 4 (20 bytes), 8 (8 bytes) and 28, the end stays 24 past the
        // second, which is noted as an overlap, and the gap noted is 24 to 27. `last` stays the
        // record that reaches furthest, the one an overlap is reported against.
        if (r->offset + static_cast<int64_t>(r->size) > covered) {
            covered = r->offset + static_cast<int64_t>(r->size);
            last = r;
        }
    }
    if (covered < file.primSize)
        Note(file, "PRIM bytes " + std::to_string(covered) + " to " + std::to_string(file.primSize - 1) +
                       " belong to no record");
}

// Writes both trees into memory again and compares the result with the PRIM data: first the two
// root offsets, then the bytes, then the length.
void CheckRoundTrip(BzmFile& file) {
    ByteWriter f;
    // Pool positions are written as they were read: the pools' entries are numbered by position.
    const int treeSize = file.root ? file.root->TreeSize() : 0;
    // Offsets count from 4 although the buffer starts at 0, since the root-offset word is not
    // written. Without a main tree the result is -1, which agrees only with a stored -1.
    const int32_t root = file.root ? file.root->Write(f, 4, nullptr, nullptr) : -1;
    if (root != file.rootOffset)
        Note(file, "round trip: the main root is written at PRIM offset " + std::to_string(root) +
                       ", but the root-offset word holds " + std::to_string(file.rootOffset));
    if (file.collision) {
        // The collision tree follows the main one directly, so its base is moved by the main
        // tree's size, 0 when there is none.
        const int32_t at = file.collision->Write(f, 4 + treeSize, nullptr, nullptr);
        if (at != file.collisionRoot)
            Note(file, "round trip: the collision root is written at PRIM offset " + std::to_string(at) +
                           ", but HAND holds " + std::to_string(file.collisionRoot));
    }
    const std::span<const unsigned char> written(f.Data(), f.Size());

    const unsigned char* prim = file.PrimData();
    // The length without the root-offset word; primSize must be at least 4, or the unsigned
    // subtraction would wrap.
    const size_t held = static_cast<size_t>(file.primSize) - 4;
    // Only the bytes both sides have are compared, which keeps the search within both buffers.
    const size_t common = std::min(held, written.size());
    const auto diff = std::mismatch(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(common), prim + 4);
    if (diff.first != written.begin() + static_cast<std::ptrdiff_t>(common)) {
        // Rounded down to the start of its 4-byte word: a first difference at byte 10 gives i = 8,
        // reported as PRIM offset 12.
        const size_t i = static_cast<size_t>(diff.first - written.begin()) / 4 * 4;
        std::string text = "round trip: the rewritten PRIM data differs at PRIM offset " + std::to_string(4 + i) +
                           " (file offset " + std::to_string(file.prim->DataAt() + 4 + static_cast<int64_t>(i)) + ")";
        // The two words are shown only when all four bytes exist on both sides; with 10 common
        // bytes and i = 8 they are left out.
        if (i + 4 <= common) {
            char words[64];
            std::snprintf(words, sizeof words, ": 0x%08X written, 0x%08X in the file",
                          static_cast<unsigned>(WordAt(&written[i])), static_cast<unsigned>(WordAt(prim + 4 + i)));
            text += words;
        }
        Note(file, text);
    }
    // Needed besides the byte comparison, which finds no difference when one side is merely a
    // shorter beginning of the other.
    if (written.size() != held)
        Note(file, "round trip: the rewritten trees take " + std::to_string(written.size()) +
                       " bytes, the PRIM data holds " + std::to_string(held) + " behind its root-offset word");
}

// A file with a fatal problem is left alone, as both checks rely on its records and trees having
// been loaded.
void CheckBzm(BzmFile& file) {
    if (file.Fatal()) return;
    CheckLayout(file);
    CheckRoundTrip(file);
}

}  // namespace ase2bzm::dump
