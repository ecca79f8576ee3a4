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

// The probe start of a key: the components as the lookup compares them, -0.0 folded into +0.0.
size_t keyHash(bool withW, double w, double x, double y, double z) {
    size_t h = withW ? mix(0, foldZero(w)) : 0;
    h = mix(mix(mix(h, foldZero(x)), foldZero(y)), foldZero(z));
    // The table takes the low bits: spread the high ones into them.
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 32);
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

size_t ZertexList::SlotOf(const Index& index, bool withW, double w, double x, double y, double z) const {
    const size_t mask = index.slots.size() - 1;
    for (size_t slot = keyHash(withW, w, x, y, z) & mask;; slot = (slot + 1) & mask) {
        const int32_t position = index.slots[slot];
        if (position == kEmptySlot) return slot;
        const Zertex& e = entries_[static_cast<size_t>(position)];
        if (e.x == x && e.y == y && e.z == z && (!withW || e.w == w)) return slot;
    }
}

// Keys are unique in a table, so every position moves to the first empty slot of its probe.
void ZertexList::Grow(Index& index, bool withW) const {
    Index grown;
    grown.slots.assign(index.slots.empty() ? kFirstTableSize : 2 * index.slots.size(), kEmptySlot);
    for (const int32_t position : index.slots) {
        if (position == kEmptySlot) continue;
        const Zertex& e = entries_[static_cast<size_t>(position)];
        grown.slots[SlotOf(grown, withW, e.w, e.x, e.y, e.z)] = position;
    }
    index.slots = std::move(grown.slots);
}

// Entries are entered in position order, so a key keeps the first position that holds it.
void ZertexList::CatchUp(Index& index, bool withW) const {
    for (; index.indexed < entries_.size(); ++index.indexed) {
        const Zertex& e = entries_[index.indexed];
        if (hasNaN(withW, e.w, e.x, e.y, e.z)) continue;
        // At most half full, so that every probe meets an empty slot soon.
        if (2 * (index.used + 1) > index.slots.size()) Grow(index, withW);
        const size_t slot = SlotOf(index, withW, e.w, e.x, e.y, e.z);
        if (index.slots[slot] != kEmptySlot) continue;
        index.slots[slot] = static_cast<int32_t>(index.indexed);
        ++index.used;
    }
}

int ZertexList::Search(Index& index, bool withW, double w, double x, double y, double z) const {
    if (hasNaN(withW, w, x, y, z)) return -1;
    CatchUp(index, withW);
    if (index.slots.empty()) return -1;
    return index.slots[SlotOf(index, withW, w, x, y, z)];
}

int ZertexList::FindXYZ(double x, double y, double z) const { return Search(byXYZ_, false, 0, x, y, z); }

int ZertexList::Find(const Zertex& v) const { return Search(byWXYZ_, true, v.w, v.x, v.y, v.z); }

int ZertexList::AddVertex(double x, double y, double z) {
    int found = FindXYZ(x, y, z);
    return found != -1 ? found : Add(0, x, y, z);
}

int ZertexList::AddPlane(const Zertex& v) {
    int found = Find(v);
    return found != -1 ? found : Add(v);
}

void ZertexList::Write(std::FILE* file, int32_t tag) const {
    if (file == nullptr) return;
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
