// Pool lookup by exact value through hashes that agree with a first-match scan, and the section writer.
#include "output/ZertexList.h"

#include <cmath>
#include <cstring>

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
}  // namespace

size_t ZertexList::Hash3::operator()(const Key3& k) const { return mix(mix(mix(0, k.x), k.y), k.z); }
size_t ZertexList::Hash4::operator()(const Key4& k) const { return mix(mix(mix(mix(0, k.w), k.x), k.y), k.z); }

int ZertexList::Add(double w, double x, double y, double z) {
    int position = Count();
    entries_.emplace_back(w, x, y, z, position);
    return position;
}

// Entries are keyed in position order, so a key keeps the first position that holds it.
void ZertexList::catchUpXYZ() const {
    for (; indexedXYZ_ < entries_.size(); ++indexedXYZ_) {
        const Zertex& e = entries_[indexedXYZ_];
        if (std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z)) continue;
        byXYZ_.try_emplace(Key3{foldZero(e.x), foldZero(e.y), foldZero(e.z)}, static_cast<int>(indexedXYZ_));
    }
}

void ZertexList::catchUpWXYZ() const {
    for (; indexedWXYZ_ < entries_.size(); ++indexedWXYZ_) {
        const Zertex& e = entries_[indexedWXYZ_];
        if (std::isnan(e.w) || std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z)) continue;
        byWXYZ_.try_emplace(Key4{foldZero(e.w), foldZero(e.x), foldZero(e.y), foldZero(e.z)},
                            static_cast<int>(indexedWXYZ_));
    }
}

int ZertexList::FindXYZ(double x, double y, double z) const {
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return -1;
    catchUpXYZ();
    auto it = byXYZ_.find(Key3{foldZero(x), foldZero(y), foldZero(z)});
    return it == byXYZ_.end() ? -1 : it->second;
}

int ZertexList::Find(const Zertex& v) const {
    if (std::isnan(v.w) || std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) return -1;
    catchUpWXYZ();
    auto it = byWXYZ_.find(Key4{foldZero(v.w), foldZero(v.x), foldZero(v.y), foldZero(v.z)});
    return it == byWXYZ_.end() ? -1 : it->second;
}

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
