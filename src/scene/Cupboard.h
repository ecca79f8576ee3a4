// The registry of all materials in registration order, with the number/sub-number lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scene/Material.h"

namespace ase2bzm {

class Cupboard {
public:
    // The material as stored; it, and every pointer at() and find() give, stays in place while the cupboard
    // lives. Its numbers must not change: the lookup indexes them here.
    Material& add(Material&& material) {
        // A list without sub-materials goes on one number a material: while it does, and the last block has
        // room, there is nothing to index and no call to make.
        const bool roomInLastBlock = (count_ & (kBlockSize - 1)) != 0;
        if (oneEach_ && roomInLastBlock && static_cast<int64_t>(material.number) - firstNumber_ == count_) {
            Material& stored = slot(count_++);
            stored = std::move(material);
            return stored;
        }
        return addIndexed(std::move(material));
    }
    int count() const { return count_; }
    const Material* at(int position) const { return position < 0 || position >= count_ ? nullptr : &stored(position); }
    // Exact pair first, then the first material with that number alone. Only reads, so any number of
    // threads may look up at once.
    const Material* find(int number, int subNumber) const;
    std::string textureName(int number, int subNumber) const;
    void reduceTextureNames();

private:
    static uint64_t pairKey(int32_t number, int32_t subNumber) {
        return static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32 | static_cast<uint32_t>(subNumber);
    }
    Material& addIndexed(Material&& material);
    bool extendRuns(const Material& material, int32_t position);
    void indexByMaps(const Material& material);
    void switchToMaps();
    const Material& stored(int32_t position) const {
        const auto p = static_cast<size_t>(position);
        return blocks_[p >> kBlockBits][p & (kBlockSize - 1)];
    }
    Material& slot(int32_t position) {
        const auto p = static_cast<size_t>(position);
        return blocks_[p >> kBlockBits][p & (kBlockSize - 1)];
    }

    // Materials are kept in blocks of a fixed size, each made whole when its first material comes: no
    // material ever moves, the list is never copied whole, and a long list costs a few large allocations,
    // not one per handful of materials. Only the first `count_` slots hold materials; the rest of the last
    // block are default materials waiting to be overwritten.
    static constexpr int kBlockBits = 12;
    static constexpr int32_t kBlockSize = int32_t{1} << kBlockBits;
    std::vector<std::unique_ptr<Material[]>> blocks_;
    int32_t count_ = 0;
    // The parser numbers materials in order: numbers never decrease, sub-numbers never decrease within a
    // number, and the numbers leave few gaps. While that holds, the materials numbered n are the run from
    // `starts_[n - firstNumber_]` up to the next start (or the end of the list), empty for a number none has;
    // so the first of a number is its run's first, and an exact pair is the first in its run with that
    // sub-number. While every number so far has one material and none is skipped (a list of materials
    // without sub-materials), the run of each is its material alone and `starts_` is left unwritten; that
    // ends before any break of the order can, so `oneEach_` implies `ordered_`.
    // The first material that breaks the order moves the lookup to the maps for good: they keep the first
    // material registered with each pair and with each number.
    bool ordered_ = true;
    bool oneEach_ = true;
    int64_t firstNumber_ = 0;
    std::vector<int32_t> starts_;
    std::unordered_map<uint64_t, const Material*> firstByPair_;
    std::unordered_map<int32_t, const Material*> firstByNumber_;
};

}  // namespace ase2bzm
