// Texture pictures found by name in a folder, as data addresses that a self-contained page can show.
#pragma once

#include <string>

namespace ase2bzm::dump {

struct TexturePicture {
    std::string dataUri;  // "data:image/png;base64,..." or the JPEG equivalent; empty when none
    std::string problem;  // why there is none, for the notes: "no picture file", "cannot decode 'PATH'"
};

// The picture of texture `name` in `dir`: a file named like the texture with the extension png, jpg,
// jpeg, tga or bmp, in that order of preference, letter case aside. PNG and JPEG files are carried as
// they are; TGA and BMP are decoded and written again as PNG, which every browser shows.
TexturePicture FindTexturePicture(const std::string& dir, const std::string& name);

}  // namespace ase2bzm::dump
