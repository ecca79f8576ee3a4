// The registry of all materials in registration order, with the number/sub-number lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/Material.h"

namespace ase2bzm {

class Cupboard {
public:
    // A material's numbers must not change once it is added: the lookup indexes them here.
    void add(std::unique_ptr<Material> material);
    int count() const { return static_cast<int>(materials_.size()); }
    Material* at(int position) const {
        return position < 0 || position >= count() ? nullptr : materials_[position].get();
    }
    // Exact pair first, then the first material with that number alone.
    Material* find(int number, int subNumber) const;
    std::string textureName(int number, int subNumber) const;
    void reduceTextureNames();

private:
    static uint64_t pairKey(int32_t number, int32_t subNumber) {
        return static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32 | static_cast<uint32_t>(subNumber);
    }

    std::vector<std::unique_ptr<Material>> materials_;
    // The first material registered with each pair and with each number.
    std::unordered_map<uint64_t, Material*> firstByPair_;
    std::unordered_map<int32_t, Material*> firstByNumber_;
};

}  // namespace ase2bzm
