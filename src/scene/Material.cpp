// Reduction of a material's texture path to its base name.
#include "scene/Material.h"

namespace ase2bzm {

// Only the backslash separates folders; the name ends at the first dot after the last one.
void Material::reduceTextureName() {
    if (texture.empty()) return;
    size_t slash = texture.rfind('\\');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = texture.find('.', start);
    texture = texture.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

}  // namespace ase2bzm
