// One material or sub-material block: numbers, diffuse colour and texture path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ase2bzm {

class Material {
public:
    int32_t number = -1;
    int32_t subNumber = -1;
    float red = 1, green = 1, blue = 1;

    // The path the block names, or its base name once reduced; empty when it names none.
    std::string_view texture() const { return texture_ ? std::string_view(*texture_) : std::string_view(); }
    void setTexture(std::string text);
    void reduceTextureName();

private:
    // Null for an empty texture: most materials of a long list name none, and the pointer keeps each small.
    std::unique_ptr<std::string> texture_;
};

}  // namespace ase2bzm
