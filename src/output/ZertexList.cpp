// Pool lookup by exact value through hash tables that agree with a first-match scan, and the section writer.
#include "output/ZertexList.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "output/RecordIO.h"

namespace ase2bzm {

namespace {
double foldZero(double v) { return v == 0 ? 0.0 : v; }

size_t mix(size_t seed, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return seed ^ (static_cast<size_t>(bits) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// The hash of a key: the components as the lookup compares them, -0.0 folded into +0.0. A table takes its
// low bits for the probe start, and no table is larger than 2^32 slots (positions are 32-bit), so the low
// half is the whole of what is kept.
uint32_t keyHash(bool withW, double w, double x, double y, double z) {
    size_t h = withW ? mix(0, foldZero(w)) : 0;
    h = mix(mix(mix(h, foldZero(x)), foldZero(y)), foldZero(z));
    // Spread the high bits into the low ones.
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ULL;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

bool hasNaN(bool withW, double w, double x, double y, double z) {
    return (withW && std::isnan(w)) || std::isnan(x) || std::isnan(y) || std::isnan(z);
}

// The smallest table: a pool with a lookup usually gets many entries.
constexpr size_t kFirstTableSize = 64;
}  // namespace

int ZertexList::Add(double w, double x, double y, double z) {
    int position = Count();
    entries_.emplace_back(w, x, y, z, position);
    return position;
}

size_t ZertexList::SlotOf(const Index& index, bool withW, uint32_t hash, double w, double x, double y, double z) const {
    const size_t mask = index.slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const int32_t position = index.slots[slot];
        if (position == kEmptySlot) return slot;
        if (index.hashes[static_cast<size_t>(position)] != hash) continue;
        const Zertex& e = entries_[static_cast<size_t>(position)];
        if (e.x == x && e.y == y && e.z == z && (!withW || e.w == w)) return slot;
    }
}

// At most half full, so that every probe meets an empty slot soon. Keys are unique in a table, so every
// position moves to the first empty slot from its hash.
void ZertexList::MakeRoom(Index& index) const {
    if (2 * (index.used + 1) <= index.slots.size()) return;
    std::vector<int32_t> grown(index.slots.empty() ? kFirstTableSize : 2 * index.slots.size(), kEmptySlot);
    const size_t mask = grown.size() - 1;
    for (const int32_t position : index.slots) {
        if (position == kEmptySlot) continue;
        size_t slot = index.hashes[static_cast<size_t>(position)] & mask;
        while (grown[slot] != kEmptySlot) slot = (slot + 1) & mask;
        grown[slot] = position;
    }
    index.slots = std::move(grown);
}

// Entries are entered in position order, so a key keeps the first position that holds it.
void ZertexList::CatchUp(Index& index, bool withW) const {
    for (; index.indexed < entries_.size(); ++index.indexed) {
        const Zertex& e = entries_[index.indexed];
        if (hasNaN(withW, e.w, e.x, e.y, e.z)) {
            index.hashes.push_back(0);  // never compared: no slot holds this position
            continue;
        }
        const uint32_t hash = keyHash(withW, e.w, e.x, e.y, e.z);
        index.hashes.push_back(hash);
        MakeRoom(index);
        const size_t slot = SlotOf(index, withW, hash, e.w, e.x, e.y, e.z);
        if (index.slots[slot] != kEmptySlot) continue;
        index.slots[slot] = static_cast<int32_t>(index.indexed);
        ++index.used;
    }
}

int ZertexList::Search(Index& index, bool withW, double w, double x, double y, double z) const {
    if (hasNaN(withW, w, x, y, z)) return -1;
    CatchUp(index, withW);
    if (index.slots.empty()) return -1;
    return index.slots[SlotOf(index, withW, keyHash(withW, w, x, y, z), w, x, y, z)];
}

// A key that is not there yet gets its slot as the lookup ends, without a second probe at the next one.
int ZertexList::Insert(Index& index, bool withW, double w, double x, double y, double z) {
    if (hasNaN(withW, w, x, y, z)) return Add(withW ? w : 0, x, y, z);
    CatchUp(index, withW);
    MakeRoom(index);
    const uint32_t hash = keyHash(withW, w, x, y, z);
    const size_t slot = SlotOf(index, withW, hash, w, x, y, z);
    if (index.slots[slot] != kEmptySlot) return index.slots[slot];
    const int position = Add(withW ? w : 0, x, y, z);
    // CatchUp left the table up to date with every entry before this one.
    index.hashes.push_back(hash);
    index.slots[slot] = position;
    ++index.used;
    index.indexed = entries_.size();
    return position;
}

int ZertexList::Find(const Zertex& v) const { return Search(byWXYZ_, true, v.w, v.x, v.y, v.z); }

int ZertexList::AddVertex(double x, double y, double z) { return Insert(byXYZ_, false, 0, x, y, z); }

int ZertexList::AddPlane(const Zertex& v) { return Insert(byWXYZ_, true, v.w, v.x, v.y, v.z); }

void ZertexList::Write(ByteWriter& file, int32_t tag) const {
    WriteInt(file, tag);
    WriteInt(file, 0);
    WriteInt(file, 16 * Count());
    for (const auto& e : entries_) {
        if (tag == kTagPLAN) {
            WriteFloat(file, e.x);
            WriteFloat(file, e.y);
            WriteFloat(file, e.z);
            WriteFloat(file, e.w);
        } else {
            WriteFloat(file, e.w);
            WriteFloat(file, e.x);
            WriteFloat(file, e.y);
            WriteFloat(file, e.z);
        }
    }
}

}  // namespace ase2bzm
