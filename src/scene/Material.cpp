// A material's colour and texture text, and the reduction of its path to the base name.
#include "scene/Material.h"

#include <utility>

namespace ase2bzm {

void Material::setColour(float red, float green, float blue) {
    // White on a material without a look leaves it without one; any other value (NaN too) is kept.
    if (!look_ && red == MaterialLook::kPlain && green == MaterialLook::kPlain && blue == MaterialLook::kPlain) return;
    if (!look_) look_ = std::make_unique<MaterialLook>();
    look_->red = red;
    look_->green = green;
    look_->blue = blue;
}

void Material::setTexture(std::string text) {
    if (!look_) {
        if (text.empty()) return;
        look_ = std::make_unique<MaterialLook>();
    }
    look_->texture = std::move(text);
}

void MaterialLook::reduceTexture() {
    size_t slash = texture.rfind('\\');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = texture.find('.', start);
    texture = texture.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

}  // namespace ase2bzm
