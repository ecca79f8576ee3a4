// The registry of all materials in registration order, with the number/sub-number lookup.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/Material.h"

namespace ase2bzm {

class Cupboard {
public:
    void add(std::unique_ptr<Material> material) { materials_.push_back(std::move(material)); }
    int count() const { return static_cast<int>(materials_.size()); }
    Material* at(int position) const {
        return position < 0 || position >= count() ? nullptr : materials_[position].get();
    }
    // Exact pair first, then the first material with that number alone.
    Material* find(int number, int subNumber) const;
    std::string textureName(int number, int subNumber) const;
    void reduceTextureNames();

private:
    std::vector<std::unique_ptr<Material>> materials_;
};

}  // namespace ase2bzm
