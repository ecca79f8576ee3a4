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

    // White until a block gives its diffuse colour.
    float red() const { return look_ ? look_->red : kPlain; }
    float green() const { return look_ ? look_->green : kPlain; }
    float blue() const { return look_ ? look_->blue : kPlain; }
    void setColour(float red, float green, float blue);
    // The path the block names, or its base name once reduced; empty when it names none.
    std::string_view texture() const { return look_ ? std::string_view(look_->texture) : std::string_view(); }
    void setTexture(std::string text);
    void reduceTextureName() {
        if (look_) reduceLookTexture();  // a long list is mostly materials without a look: no call for those
    }

private:
    static constexpr float kPlain = 1;
    struct Look {
        float red = kPlain, green = kPlain, blue = kPlain;
        std::string texture;
    };
    // Null while the colour is white and the texture empty: most materials of a long list give neither, and
    // each is then two numbers and a pointer.
    std::unique_ptr<Look> look_;

    void reduceLookTexture();
};

}  // namespace ase2bzm
