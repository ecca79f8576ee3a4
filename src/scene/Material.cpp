// A material's texture text, and the reduction of its path to the base name.
#include "scene/Material.h"

#include <utility>

namespace ase2bzm {

void Material::setTexture(std::string text) {
    if (text.empty())
        texture_.reset();
    else
        texture_ = std::make_unique<std::string>(std::move(text));
}

// Only the backslash separates folders; the name ends at the first dot after the last one.
void Material::reduceTextureName() {
    if (!texture_) return;
    std::string& texture = *texture_;
    size_t slash = texture.rfind('\\');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = texture.find('.', start);
    texture = texture.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

}  // namespace ase2bzm
