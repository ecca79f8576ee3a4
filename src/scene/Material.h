// One material or sub-material block: numbers, diffuse colour and texture path.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace ase2bzm {

class Material {
public:
    int32_t number = -1;
    int32_t subNumber = -1;
    std::string texture;
    float red = 1, green = 1, blue = 1;

    void setTexture(std::string text) { texture = std::move(text); }
    void reduceTextureName();
};

}  // namespace ase2bzm
