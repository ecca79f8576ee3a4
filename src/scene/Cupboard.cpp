// Material lookup with the fall-back to the parent material, and texture name reduction.
#include "scene/Cupboard.h"

#include <numeric>
#include <utility>

namespace ase2bzm {

namespace {
// The run table may hold this many slots per material (plus the slack) before the numbers count as too
// sparse for it: at twice the list it still takes less memory than the two maps would.
constexpr int64_t kRunSlotsPerMaterial = 2;
// Lets a small list start anywhere, such as sub-materials read before the first material (number -2)
// followed by material 0.
constexpr int64_t kRunSlotsSlack = 16;
}  // namespace

MaterialView Cupboard::addIndexed(Material&& material) {
    const int32_t position = count_;
    const Record record{material.number, material.subNumber};
    if (position == 0) {
        impliedSubNumber_ = record.subNumber;
    } else if (implied_ && (static_cast<int64_t>(record.number) - firstNumber_ != position ||
                            record.subNumber != impliedSubNumber_)) {
        writeOutRecords();
    }
    ++count_;
    if (!implied_) {
        // Every slot is written before it is read: the block needs no first value.
        if ((position & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique_for_overwrite<Record[]>(kBlockSize));
        slot(position) = record;
    }
    if (!material.plain()) {
        lookOf_.resize(static_cast<size_t>(position), 0);
        looks_.push_back(material.takeLook());
        lookOf_.push_back(static_cast<uint32_t>(looks_.size()));
    }
    if (!ordered_) {
        indexByMaps(record, position);
    } else if (!extendRuns(record, position)) {
        switchToMaps();
    }
    return viewAt(position);
}

// The records so far follow from their positions; from here on each is written.
void Cupboard::writeOutRecords() {
    implied_ = false;
    for (int32_t position = 0; position < count_; ++position) {
        if ((position & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique_for_overwrite<Record[]>(kBlockSize));
        slot(position) = impliedRecord(position);
    }
}

// False when the material does not continue the order the runs need; the runs are then left as they were.
bool Cupboard::extendRuns(const Record& record, int32_t position) {
    if (position == 0) {
        firstNumber_ = record.number;
        return true;
    }
    const int64_t slot = static_cast<int64_t>(record.number) - firstNumber_;
    if (oneEach_) {
        if (slot == position) return true;
        // The runs so far are written out: material k starts run k.
        oneEach_ = false;
        starts_.resize(static_cast<size_t>(position));
        std::iota(starts_.begin(), starts_.end(), 0);
    }
    const int64_t last = static_cast<int64_t>(starts_.size()) - 1;
    // The material before this one is the last of the last run.
    if (slot == last) return record.subNumber >= stored(position - 1).subNumber;
    if (slot < last || slot >= kRunSlotsPerMaterial * (int64_t{position} + 1) + kRunSlotsSlack) return false;
    // The numbers skipped get empty runs: each starts where the next one does.
    starts_.resize(static_cast<size_t>(slot) + 1, position);
    return true;
}

void Cupboard::indexByMaps(const Record& record, int32_t position) {
    firstByPair_.try_emplace(pairKey(record.number, record.subNumber), position);
    firstByNumber_.try_emplace(record.number, position);
}

// Every material so far, the one out of order included, goes into the maps in registration order.
void Cupboard::switchToMaps() {
    ordered_ = false;
    starts_ = {};
    for (int32_t position = 0; position < count_; ++position) indexByMaps(stored(position), position);
}

// Every polygon copy at every BSP node looks its material up, so this must not scan the list.
std::optional<MaterialView> Cupboard::find(int number, int subNumber) const {
    if (!ordered_) {
        if (auto it = firstByPair_.find(pairKey(number, subNumber)); it != firstByPair_.end())
            return viewAt(it->second);
        if (auto it = firstByNumber_.find(number); it != firstByNumber_.end()) return viewAt(it->second);
        return std::nullopt;
    }
    const int64_t slot = static_cast<int64_t>(number) - firstNumber_;
    // The one material of the number is both its exact pair and its fall-back.
    if (oneEach_) {
        if (slot < 0 || slot >= count_) return std::nullopt;
        return viewAt(static_cast<int32_t>(slot));
    }
    if (slot < 0 || slot >= static_cast<int64_t>(starts_.size())) return std::nullopt;
    const auto index = static_cast<size_t>(slot);
    const int32_t begin = starts_[index];
    const int32_t end = index + 1 < starts_.size() ? starts_[index + 1] : count_;
    if (begin == end) return std::nullopt;
    // Equal pairs sit together in registration order, so the first at or above the sub-number is the first
    // match. A run may cross from one block into the next, so the search goes by position.
    int32_t low = begin;
    int32_t high = end;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (stored(middle).subNumber < subNumber)
            low = middle + 1;
        else
            high = middle;
    }
    return viewAt(low != end && stored(low).subNumber == subNumber ? low : begin);
}

std::string Cupboard::textureName(int number, int subNumber) const {
    const std::optional<MaterialView> m = find(number, subNumber);
    return m ? std::string(m->texture()) : std::string("0");
}

// Only materials with a look have a texture to reduce.
void Cupboard::reduceTextureNames() {
    for (const std::unique_ptr<MaterialLook>& look : looks_) look->reduceTexture();
}

}  // namespace ase2bzm
