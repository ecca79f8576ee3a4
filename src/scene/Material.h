// A material block as the parser builds it, its look, and the view of a stored material the cupboard gives out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ase2bzm {

// A material's diffuse colour and texture path (or its base name once reduced).
struct MaterialLook {
    static constexpr float kPlain = 1;
    float red = kPlain, green = kPlain, blue = kPlain;
    std::string texture;

    // Only the backslash separates folders; the name ends at the first dot after the last one.
    void reduceTexture();
};

// A material as stored: its place in the registration order, its numbers and its look. The look lives as
// long as what holds it, the cupboard for every view the cupboard gives.
struct MaterialView {
    int32_t position = -1;
    int32_t number = -1;
    int32_t subNumber = -1;
    const MaterialLook* look = nullptr;  // null for a material that gave no colour but white and no texture

    float red() const { return look ? look->red : MaterialLook::kPlain; }
    float green() const { return look ? look->green : MaterialLook::kPlain; }
    float blue() const { return look ? look->blue : MaterialLook::kPlain; }
    // Empty when the block names no texture.
    std::string_view texture() const { return look ? std::string_view(look->texture) : std::string_view(); }
    bool operator==(const MaterialView&) const = default;
};

// One material or sub-material block while it is read: numbers, and a look once it gives a colour or texture.
class Material {
public:
    int32_t number = -1;
    int32_t subNumber = -1;

    void setColour(float red, float green, float blue);
    void setTexture(std::string text);
    // What the block gives so far, at no place in any list.
    MaterialView view() const { return MaterialView{-1, number, subNumber, look_.get()}; }
    bool plain() const { return !look_; }
    // Hands the look to whoever stores the material; the material is plain afterwards.
    std::unique_ptr<MaterialLook> takeLook() { return std::move(look_); }

private:
    // Null while the colour is white and the texture empty: most materials of a long list give neither.
    std::unique_ptr<MaterialLook> look_;
};

}  // namespace ase2bzm
