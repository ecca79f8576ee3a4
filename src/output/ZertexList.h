// The vertex pool and the plane pool: entries in insertion order, found by exact value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/Zertex.h"

namespace ase2bzm {

class ByteWriter;

class ZertexList {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    const Zertex* At(int i) const { return i < 0 || i >= Count() ? nullptr : &entries_[static_cast<size_t>(i)]; }
    int Add(double w, double x, double y, double z);
    int Add(const Zertex& entry) { return Add(entry.w, entry.x, entry.y, entry.z); }
    int Find(const Zertex& z) const;
    int AddVertex(double x, double y, double z);
    int AddPlane(const Zertex& z);
    void Write(ByteWriter& file, int32_t tag) const;
    int64_t SectionSize() const { return 16 * static_cast<int64_t>(Count()) + 12; }

private:
    // Each lookup has its own open-addressed table of entry positions, probed linearly: a slot
    // holds the position of the first entry with its key, which is what a scan from position 0
    // would find. Keys compare with ==, so -0.0 and +0.0 meet (the hash folds them together); an
    // entry with a NaN component is never entered, as it equals nothing. A table is brought up
    // to date only by its own lookup, so a pool pays only for the lookup it uses. Four bytes a
    // slot at most half full, and four an entry for its hash, where a node-based map took some
    // sixty bytes an entry: the hashes let a probe pass other keys, and the table grow, without
    // reading the entries themselves, which a large pool holds far apart.
    struct Index {
        std::vector<int32_t> slots;    // kEmptySlot or a position; the size is 0 or a power of two
        std::vector<uint32_t> hashes;  // the low half of each entry's key hash, entries_[0, indexed)
        size_t used = 0;               // slots holding a position
        size_t indexed = 0;            // entries_[0, indexed) have been entered or skipped
    };
    static constexpr int32_t kEmptySlot = -1;
    // The slot holding the entry whose compared components equal these (w only when `withW`),
    // or else the empty slot that ends the probe; `hash` is their key hash. The table must have an
    // empty slot.
    size_t SlotOf(const Index& index, bool withW, uint32_t hash, double w, double x, double y, double z) const;
    // The position of the first entry with these compared components, or -1; NaN finds nothing.
    int Search(Index& index, bool withW, double w, double x, double y, double z) const;
    // The same, adding the entry (w = 0 when not `withW`) when there is none, and entering it in the table.
    int Insert(Index& index, bool withW, double w, double x, double y, double z);
    void CatchUp(Index& index, bool withW) const;
    // Room for one more key.
    void MakeRoom(Index& index) const;
    std::vector<Zertex> entries_;
    mutable Index byXYZ_;
    mutable Index byWXYZ_;
};

}  // namespace ase2bzm
