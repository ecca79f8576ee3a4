// The vertex pool and the plane pool: entries in insertion order, found by exact value.
#pragma once

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "output/Zertex.h"

namespace ase2bzm {

class ZertexList {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    const Zertex* At(int i) const {
        return i < 0 || i >= Count() ? nullptr : &entries_[static_cast<size_t>(i)];
    }
    int Add(double w, double x, double y, double z);
    int Add(const Zertex& entry) { return Add(entry.w, entry.x, entry.y, entry.z); }
    int FindXYZ(double x, double y, double z) const;
    int Find(const Zertex& z) const;
    int AddVertex(double x, double y, double z);
    int AddPlane(const Zertex& z);
    void Write(std::FILE* file, int32_t tag) const;
    int64_t SectionSize() const { return 16 * static_cast<int64_t>(Count()) + 12; }

private:
    // Keys hold the compared components with -0.0 folded into +0.0, so that equal doubles share
    // a key; an entry with a NaN component is never entered, as it equals nothing. Each map keeps
    // the first position of its key, which is what a scan from position 0 would find. A map is
    // brought up to date only by its own lookup, so a pool pays only for the lookup it uses.
    struct Key3 {
        double x, y, z;
        bool operator==(const Key3& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct Key4 {
        double w, x, y, z;
        bool operator==(const Key4& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
    };
    struct Hash3 {
        size_t operator()(const Key3& k) const;
    };
    struct Hash4 {
        size_t operator()(const Key4& k) const;
    };

    void catchUpXYZ() const;
    void catchUpWXYZ() const;

    std::vector<Zertex> entries_;
    mutable std::unordered_map<Key3, int, Hash3> byXYZ_;
    mutable std::unordered_map<Key4, int, Hash4> byWXYZ_;
    mutable size_t indexedXYZ_ = 0;
    mutable size_t indexedWXYZ_ = 0;
};

}  // namespace ase2bzm
