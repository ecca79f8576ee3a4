// One material or sub-material block: numbers, diffuse colour and texture path.
#pragma once

#include <cstdint>
#include <string>

namespace ase2bzm {

class Material {
public:
    int32_t number = -1;
    int32_t subNumber = -1;
    std::string texture;
    float red = 1, green = 1, blue = 1;

    void setTexture(const std::string& text) { texture = text; }
    void reduceTextureName();
};

}  // namespace ase2bzm
