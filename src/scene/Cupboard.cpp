// Material lookup with the fall-back to the parent material, and texture name reduction.
#include "scene/Cupboard.h"

namespace ase2bzm {

Material* Cupboard::find(int number, int subNumber) const {
    for (auto& m : materials_)
        if (m && m->number == number && m->subNumber == subNumber) return m.get();
    for (auto& m : materials_)
        if (m && m->number == number) return m.get();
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
