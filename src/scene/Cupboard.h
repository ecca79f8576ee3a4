// The registry of all materials in registration order, with the number/sub-number lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scene/Material.h"

namespace ase2bzm {

class Cupboard {
public:
    // Stores the material at the end of the list, taking its look; the views at() and find() give stay
    // valid while the cupboard lives.
    MaterialView add(Material&& material) {
        // A list without sub-materials goes on one number a material: while it does with plain materials,
        // there is nothing to write, nothing to index and no call to make.
        if (implied_ && count_ > 0 && material.plain() && material.subNumber == impliedSubNumber_ &&
            static_cast<int64_t>(material.number) - firstNumber_ == count_) {
            const int32_t position = count_++;
            return MaterialView{position, material.number, material.subNumber, nullptr};
        }
        return addIndexed(std::move(material));
    }
    int count() const { return count_; }
    std::optional<MaterialView> at(int position) const {
        if (position < 0 || position >= count_) return std::nullopt;
        return viewAt(position);
    }
    // Exact pair first, then the first material with that number alone. Only reads, so any number of
    // threads may look up at once.
    std::optional<MaterialView> find(int number, int subNumber) const;
    std::string textureName(int number, int subNumber) const;
    void reduceTextureNames();

private:
    // A stored material is its two numbers; its look, when it has one, is kept apart.
    struct Record {
        int32_t number;
        int32_t subNumber;
    };

    static uint64_t pairKey(int32_t number, int32_t subNumber) {
        return static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32 | static_cast<uint32_t>(subNumber);
    }
    MaterialView addIndexed(Material&& material);
    bool extendRuns(const Record& record, int32_t position);
    void indexByMaps(const Record& record, int32_t position);
    void switchToMaps();
    void writeOutRecords();
    Record impliedRecord(int32_t position) const {
        return Record{static_cast<int32_t>(firstNumber_ + position), impliedSubNumber_};
    }
    const Record& stored(int32_t position) const {
        const auto p = static_cast<size_t>(position);
        return blocks_[p >> kBlockBits][p & (kBlockSize - 1)];
    }
    Record& slot(int32_t position) {
        const auto p = static_cast<size_t>(position);
        return blocks_[p >> kBlockBits][p & (kBlockSize - 1)];
    }
    MaterialView viewAt(int32_t position) const {
        const Record r = implied_ ? impliedRecord(position) : stored(position);
        const auto p = static_cast<size_t>(position);
        const MaterialLook* look = p < lookOf_.size() && lookOf_[p] != 0 ? looks_[lookOf_[p] - 1].get() : nullptr;
        return MaterialView{position, r.number, r.subNumber, look};
    }

    // Records are kept in blocks of a fixed size, each allocated whole when its first record comes: the list
    // is never copied whole, and a long list costs a few large allocations. Only the first `count_` slots
    // hold records. While `implied_`, every material so far has the number after the one before it and the
    // first one's sub-number, so record p is `impliedRecord(p)` and none is written: a list of materials
    // without sub-materials takes no room for them. That ends at the first material that breaks it, before
    // `oneEach_` can end, so `implied_` implies `oneEach_`.
    static constexpr int kBlockBits = 12;
    static constexpr int32_t kBlockSize = int32_t{1} << kBlockBits;
    std::vector<std::unique_ptr<Record[]>> blocks_;
    int32_t count_ = 0;
    bool implied_ = true;
    int32_t impliedSubNumber_ = -1;
    // The looks in the order their materials came. `lookOf_[p]` is one more than the index in `looks_` of the
    // look of material p, or 0 when it has none; materials past its end have none, so a list of plain materials
    // leaves it empty.
    std::vector<std::unique_ptr<MaterialLook>> looks_;
    std::vector<uint32_t> lookOf_;
    // The parser numbers materials in order: numbers never decrease, sub-numbers never decrease within a
    // number, and the numbers leave few gaps. While that holds, the materials numbered n are the run from
    // `starts_[n - firstNumber_]` up to the next start (or the end of the list), empty for a number none has;
    // so the first of a number is its run's first, and an exact pair is the first in its run with that
    // sub-number. While every number so far has one material and none is skipped (a list of materials
    // without sub-materials), the run of each is its material alone and `starts_` is left unwritten; that
    // ends before any break of the order can, so `oneEach_` implies `ordered_`.
    // The first material that breaks the order moves the lookup to the maps for good: they keep the position
    // of the first material registered with each pair and with each number.
    bool ordered_ = true;
    bool oneEach_ = true;
    int64_t firstNumber_ = 0;
    std::vector<int32_t> starts_;
    std::unordered_map<uint64_t, int32_t> firstByPair_;
    std::unordered_map<int32_t, int32_t> firstByNumber_;
};

}  // namespace ase2bzm
