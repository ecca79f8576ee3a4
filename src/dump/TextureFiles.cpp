// Texture picture lookup by name, with TGA and BMP made into PNG by stb.
#include "dump/TextureFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "core/WholeFile.h"
#include "dump/Base64.h"

namespace ase2bzm::dump {

namespace {

namespace fs = std::filesystem;

// Larger pictures are left out rather than carried into a page: a level's textures are far smaller.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// This caps what the decoder may ask for: 8192 by 8192 pixels at four bytes each is 256 MiB, which
// still fits an int.
constexpr int kMaxSide = 8192;

// The position here is the rank of a match, and FindTexturePicture also relies on the first three
// being the PNG and JPEG names (its test kind < 3), so a new entry needs that test looked at too.
constexpr std::array<const char*, 5> kExtensions = {"png", "jpg", "jpeg", "tga", "bmp"};

std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// A texture name is a path below the folder: absolute names and ".." steps never leave it.
bool StaysInside(const fs::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
    for (const fs::path& part : name)
        if (part == "..") return false;
    return true;
}

// Called by stb with pieces of the encoded picture; appending keeps the result whole however many
// pieces there are.
void WritePng(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::string DataUri(const char* type, const unsigned char* data, size_t size) {
    std::string uri = std::string("data:") + type + ";base64,";
    AppendBase64(uri, data, size);
    return uri;
}

}  // namespace

// Gives back either dataUri or problem, with the other left empty. Among the matches only the best
// ranked is tried: if it cannot be used, the search does not fall back to the next one.
TexturePicture FindTexturePicture(const std::string& dir, const std::string& name) {
    TexturePicture picture;
    const fs::path relative(name);
    // This has to come before the join below, because joining an absolute path to dir would
    // replace dir altogether.
    if (!StaysInside(relative)) {
        picture.problem = "no picture file (the name leaves the folder)";
        return picture;
    }
    const fs::path folder = fs::path(dir) / relative.parent_path();
    // The whole last component is kept, dots included, so "wall.01" matches "Wall.01.PNG". Letter
    // case is ignored for the file name only; the folder part is used as spelled.
    const std::string stem = Lower(relative.filename().string());
    // Every candidate in the folder, ranked by extension and then by name, so the choice is stable.
    std::vector<std::pair<size_t, fs::path>> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = Lower(it->path().filename().string());
        for (size_t k = 0; k < kExtensions.size(); ++k)
            if (file == stem + "." + kExtensions[k] && it->is_regular_file(error)) found.emplace_back(k, it->path());
    }
    // A folder that cannot be opened ends here too, since the error stops the loop before its
    // first step.
    if (found.empty()) {
        picture.problem = "no picture file";
        return picture;
    }
    std::sort(found.begin(), found.end());
    const fs::path& path = found.front().second;
    const std::string shown = "cannot use '" + path.string() + "'";
    std::vector<unsigned char> bytes;
    if (fs::file_size(path, error) > kMaxFileBytes || error || !readWholeFile(path.c_str(), bytes)) {
        picture.problem = shown + " (unreadable or larger than 64 MiB)";
        return picture;
    }
    // The size check above keeps this within an int.
    const auto size = static_cast<int>(bytes.size());
    // The leading bytes decide, not the extension: a PNG stored under a .tga name is carried
    // unchanged as PNG.
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
        picture.dataUri = DataUri("image/png", bytes.data(), bytes.size());
        return picture;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        picture.dataUri = DataUri("image/jpeg", bytes.data(), bytes.size());
        return picture;
    }
    const size_t kind = found.front().first;
    int width = 0, height = 0, channels = 0;
    // Reads the dimensions without decoding, so an oversized picture is refused before memory is
    // taken for its pixels.
    if (kind < 3 || !stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) || width <= 0 ||
        height <= 0 || width > kMaxSide || height > kMaxSide) {
        picture.problem = shown + " (not a picture this view can decode)";
        return picture;
    }
    // Four channels are asked for whatever the file holds, which is why the writer below gets 4
    // and a row of width * 4 bytes; channels only reports the file's own count.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!pixels) {
        picture.problem = shown + " (" + stbi_failure_reason() + ")";
        return picture;
    }
    std::vector<unsigned char> png;
    const int wrote = stbi_write_png_to_func(WritePng, &png, width, height, 4, pixels, width * 4);
    // Freed before the result is looked at, so both outcomes release the pixels.
    stbi_image_free(pixels);
    if (!wrote) {
        picture.problem = shown + " (cannot be written again as PNG)";
        return picture;
    }
    picture.dataUri = DataUri("image/png", png.data(), png.size());
    return picture;
}

}  // namespace ase2bzm::dump
