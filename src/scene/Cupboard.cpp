// Material lookup with the fall-back to the parent material, and texture name reduction.
#include "scene/Cupboard.h"

namespace ase2bzm {

void Cupboard::add(std::unique_ptr<Material> material) {
    if (material) {
        firstByPair_.try_emplace(pairKey(material->number, material->subNumber), material.get());
        firstByNumber_.try_emplace(material->number, material.get());
    }
    materials_.push_back(std::move(material));
}

// Every polygon copy at every BSP node looks its material up, so this must not scan the list.
Material* Cupboard::find(int number, int subNumber) const {
    if (auto it = firstByPair_.find(pairKey(number, subNumber)); it != firstByPair_.end()) return it->second;
    if (auto it = firstByNumber_.find(number); it != firstByNumber_.end()) return it->second;
    return nullptr;
}

std::string Cupboard::textureName(int number, int subNumber) const {
    Material* m = find(number, subNumber);
    return m ? m->texture : std::string("0");
}

void Cupboard::reduceTextureNames() {
    for (auto& m : materials_)
        if (m) m->reduceTextureName();
}

}  // namespace ase2bzm
