// Texture pictures for the 3D view: found by name and extension, PNG and JPEG carried as they are, TGA and
// BMP decoded and written again as PNG, names that would leave the folder refused.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include "dump/Base64.h"
#include "dump/TextureFiles.h"
#include "support/Files.h"

namespace ase2bzm::test {
namespace {

std::string Png(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t pixel[3] = {r, g, b};
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size));
        },
        &out, 1, 1, 3, pixel, 3);
    return out;
}

// A 1 x 1 24-bit BMP: file header, BITMAPINFOHEADER, one pixel as blue, green, red padded to 4 bytes.
std::string Bmp(uint8_t r, uint8_t g, uint8_t b) {
    std::string bmp = "BM";
    const auto word = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    word(58, 4), word(0, 4), word(54, 4);                          // file size, reserved, pixel data offset
    word(40, 4), word(1, 4), word(1, 4), word(1, 2), word(24, 2);  // header size, 1 x 1, one plane, 24 bits
    word(0, 4), word(4, 4), word(2835, 4), word(2835, 4), word(0, 4), word(0, 4);
    bmp += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), '\0'};
    return bmp;
}

std::string Uri(const char* type, const std::string& bytes) {
    std::string uri = std::string("data:") + type + ";base64,";
    dump::AppendBase64(uri, bytes.data(), bytes.size());
    return uri;
}

// The pixel of a one-pixel PNG data address, as "r,g,b".
std::string PixelOf(const std::string& uri) {
    const std::string prefix = "data:image/png;base64,";
    if (uri.rfind(prefix, 0) != 0) return "not a PNG address";
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int have = 0;
    for (size_t i = prefix.size(); i < uri.size() && uri[i] != '='; ++i) {
        bits = bits << 6 | static_cast<unsigned>(digits.find(uri[i]));
        if ((have += 6) >= 8) bytes += static_cast<char>(bits >> (have -= 8) & 0xFF);
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* p = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                       &w, &h, &n, 3);
    if (!p) return "undecodable";
    const std::string text = std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    stbi_image_free(p);
    return text;
}

TEST(TextureFiles, FoundByNameCarriedOrMadePng) {
    ScratchDir dir;
    const std::string png = Png(10, 20, 30);
    const std::string jpeg = "\xFF\xD8\xFF\xE0 not decoded, only carried";
    fs::create_directories(dir.path() / "maps");
    writeFile(dir.path() / "both.tga", Bmp(1, 2, 3));  // a TGA name on BMP bytes: the PNG wins first anyway
    writeFile(dir.path() / "Both.PNG", png);
    writeFile(dir.path() / "photo.jpeg", jpeg);
    writeFile(dir.path() / "maps" / "wall.bmp", Bmp(200, 100, 50));
    writeFile(dir.path() / "broken.tga", std::string("not a picture"));
    writeFile(dir.path() / "outside.png", png);

    const std::string d = dir.path().string();
    EXPECT_EQ(dump::FindTexturePicture(d, "both").dataUri, Uri("image/png", png));
    EXPECT_EQ(dump::FindTexturePicture(d, "photo").dataUri, Uri("image/jpeg", jpeg));
    EXPECT_EQ(PixelOf(dump::FindTexturePicture(d, "maps/wall").dataUri), "200,100,50");

    const struct {
        const char* name;
        const char* problem;
    } missing[] = {
        {"nothing", "no picture file"},
        {"../outside", "no picture file (the name leaves the folder)"},
        {"/etc/passwd", "no picture file (the name leaves the folder)"},
    };
    for (const auto& m : missing) {
        const dump::TexturePicture picture = dump::FindTexturePicture(d + "/maps", m.name);
        EXPECT_EQ(picture.dataUri, "") << m.name;
        EXPECT_EQ(picture.problem, m.problem) << m.name;
    }
    const dump::TexturePicture broken = dump::FindTexturePicture(d, "broken");
    EXPECT_EQ(broken.dataUri, "");
    EXPECT_NE(broken.problem.find("cannot use '"), std::string::npos) << broken.problem;
}

}  // namespace
}  // namespace ase2bzm::test
