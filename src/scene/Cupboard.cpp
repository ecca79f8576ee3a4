// Material lookup with the fall-back to the parent material, and texture name reduction.
#include "scene/Cupboard.h"

#include <algorithm>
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

Material& Cupboard::add(Material material) {
    Material& stored = materials_.emplace_back(std::move(material));
    if (!ordered_) {
        indexByMaps(stored);
    } else if (!extendRuns(stored, static_cast<int32_t>(materials_.size() - 1))) {
        switchToMaps();
    }
    return stored;
}

// False when the material does not continue the order the runs need; the runs are then left as they were.
bool Cupboard::extendRuns(const Material& material, int32_t position) {
    if (position == 0) {
        firstNumber_ = material.number;
        return true;
    }
    const int64_t slot = static_cast<int64_t>(material.number) - firstNumber_;
    if (oneEach_) {
        if (slot == position) return true;
        // The runs so far are written out: material k starts run k.
        oneEach_ = false;
        starts_.resize(static_cast<size_t>(position));
        std::iota(starts_.begin(), starts_.end(), 0);
    }
    const int64_t last = static_cast<int64_t>(starts_.size()) - 1;
    // The material before this one is the last of the last run.
    if (slot == last) return material.subNumber >= materials_[static_cast<size_t>(position) - 1].subNumber;
    if (slot < last || slot >= kRunSlotsPerMaterial * (int64_t{position} + 1) + kRunSlotsSlack) return false;
    // The numbers skipped get empty runs: each starts where the next one does.
    starts_.resize(static_cast<size_t>(slot) + 1, position);
    return true;
}

void Cupboard::indexByMaps(const Material& material) {
    firstByPair_.try_emplace(pairKey(material.number, material.subNumber), &material);
    firstByNumber_.try_emplace(material.number, &material);
}

// Every material so far, the one out of order included, goes into the maps in registration order.
void Cupboard::switchToMaps() {
    ordered_ = false;
    starts_ = {};
    for (const Material& m : materials_) indexByMaps(m);
}

// Every polygon copy at every BSP node looks its material up, so this must not scan the list.
const Material* Cupboard::find(int number, int subNumber) const {
    if (!ordered_) {
        if (auto it = firstByPair_.find(pairKey(number, subNumber)); it != firstByPair_.end()) return it->second;
        if (auto it = firstByNumber_.find(number); it != firstByNumber_.end()) return it->second;
        return nullptr;
    }
    const int64_t slot = static_cast<int64_t>(number) - firstNumber_;
    // The one material of the number is both its exact pair and its fall-back.
    if (oneEach_) return slot < 0 || slot >= count() ? nullptr : &materials_[static_cast<size_t>(slot)];
    if (slot < 0 || slot >= static_cast<int64_t>(starts_.size())) return nullptr;
    const auto index = static_cast<size_t>(slot);
    const auto begin = materials_.begin() + starts_[index];
    const auto end = index + 1 < starts_.size() ? materials_.begin() + starts_[index + 1] : materials_.end();
    if (begin == end) return nullptr;
    // Equal pairs sit together in registration order, so the first at or above the sub-number is the first match.
    const auto exact =
        std::lower_bound(begin, end, subNumber, [](const Material& m, int sub) { return m.subNumber < sub; });
    return exact != end && exact->subNumber == subNumber ? &*exact : &*begin;
}

std::string Cupboard::textureName(int number, int subNumber) const {
    const Material* m = find(number, subNumber);
    return m ? std::string(m->texture()) : std::string("0");
}

void Cupboard::reduceTextureNames() {
    for (Material& m : materials_) m.reduceTextureName();
}

}  // namespace ase2bzm
