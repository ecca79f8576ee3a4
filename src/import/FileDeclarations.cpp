// Collada's up axis and node display classes read from the file's text; FBX's axis and unit and node
// properties from assimp's metadata.
#include "import/FileDeclarations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <assimp/scene.h>

namespace ase2bzm {

namespace {

// The asset block comes first; this much of a file holds it in any file a tool writes.
constexpr size_t kColladaHead = 1 << 16;

// Matches plain text instead of parsing XML. Only a value that starts with Z_UP gives Z; a missing
// tag or any other value, X_UP included, gives Y.
UpAxis colladaUpAxisIn(std::string_view head) {
    head = head.substr(0, kColladaHead);
    const size_t tag = head.find("<up_axis>");
    if (tag == std::string_view::npos) return UpAxis::Y;
    size_t at = tag + std::strlen("<up_axis>");
    while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
    // The loop stops at head.size() at the latest, so substr gets a valid position and an element
    // cut off by the limit reads as empty text, hence Y.
    return head.substr(at).starts_with("Z_UP") ? UpAxis::Z : UpAxis::Y;
}

}  // namespace

UpAxis colladaUpAxis(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return UpAxis::Y;
    std::string head(kColladaHead, '\0');
    // Shrinks the buffer to the bytes read, so a shorter file leaves no zero padding to search.
    head.resize(std::fread(head.data(), 1, kColladaHead, f));
    std::fclose(f);
    return colladaUpAxisIn(head);
}

std::unordered_map<std::string, int> colladaDisplayClasses(const std::string& path) {
    std::unordered_map<std::string, int> classes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return classes;
    std::string text;
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
    constexpr std::string_view kWord = "display_class";
    for (size_t at = text.find("<node"); at != std::string::npos; at = text.find("<node", at + 1)) {
        const size_t tagEnd = text.find('>', at);
        if (tagEnd == std::string::npos) break;
        const std::string_view tag(text.data() + at, tagEnd - at);
        std::string name;
        // The name wins over the id, which is used only when the tag has no name. The leading
        // space keeps the end of a longer attribute from matching, such as the id in sid="x".
        for (const std::string_view attribute : {std::string_view(" name=\""), std::string_view(" id=\"")}) {
            const size_t a = tag.find(attribute);
            if (a == std::string_view::npos) continue;
            const size_t from = a + attribute.size();
            const size_t to = tag.find('"', from);
            if (to != std::string_view::npos) name = std::string(tag.substr(from, to - from));
            break;
        }
        // npos is the largest size_t, so min picks whichever tag exists; with neither, the block
        // runs to the end of the text.
        const size_t blockEnd = std::min(text.find("<node", tagEnd), text.find("</node", tagEnd));
        const size_t word = text.find(kWord, tagEnd);
        // A word past the block's end belongs to a later node: with the block ending at 200 and
        // the word at 300, this node gets no class.
        if (name.empty() || word == std::string::npos || word > blockEnd) continue;
        size_t digits = word + kWord.size();
        while (digits < text.size() &&
               (text[digits] == '>' || text[digits] == '=' || std::isspace(static_cast<unsigned char>(text[digits]))))
            ++digits;
        char* end = nullptr;
        const long value = std::strtol(text.c_str() + digits, &end, 10);
        // strtol leaves end at its start when it finds no digits. emplace keeps the first class
        // when two nodes share a name.
        if (end != text.c_str() + digits && value >= INT32_MIN && value <= INT32_MAX)
            classes.emplace(name, static_cast<int>(value));
    }
    return classes;
}

UpAxis fbxUpAxis(const aiScene& scene) {
    int32_t axis = 1;
    if (scene.mMetaData != nullptr && scene.mMetaData->Get("UpAxis", axis) && axis == 2) return UpAxis::Z;
    return UpAxis::Y;
}

double fbxCentimetresPerUnit(const aiScene& scene) {
    if (scene.mMetaData == nullptr) return 1;
    double factor = 1;
    float single = 1;
    // Get fails when the entry holds another type than the one asked for, so a float entry needs
    // the second attempt.
    if (!scene.mMetaData->Get("UnitScaleFactor", factor)) {
        if (!scene.mMetaData->Get("UnitScaleFactor", single)) return 1;
        factor = single;
    }
    // Zero, negative, infinite and NaN factors all fall back to 1.
    return std::isfinite(factor) && factor > 0 ? factor : 1;
}

// The scan doesn't stop at a match, so the last of several entries with the same key counts.
std::optional<int> metadataInt(const aiMetadata* meta, const char* key) {
    if (meta == nullptr) return std::nullopt;
    const aiMetadataEntry* entry = nullptr;
    for (unsigned i = 0; i < meta->mNumProperties; ++i)
        if (std::string_view(meta->mKeys[i].C_Str()) == key) entry = &meta->mValues[i];
    if (entry == nullptr || entry->mData == nullptr) return std::nullopt;
    double value = 0;
    switch (entry->mType) {
        case AI_INT32: return *static_cast<const int32_t*>(entry->mData);
        case AI_UINT64: value = static_cast<double>(*static_cast<const uint64_t*>(entry->mData)); break;
        case AI_FLOAT: value = *static_cast<const float*>(entry->mData); break;
        case AI_DOUBLE: value = *static_cast<const double*>(entry->mData); break;
        case AI_AISTRING: {
            const char* text = static_cast<const aiString*>(entry->mData)->C_Str();
            char* end = nullptr;
            value = std::strtod(text, &end);
            // The number must fill the whole text: "7.0" gives 7, while "7 cm" and empty text give
            // nothing.
            if (end == text || *end != '\0') return std::nullopt;
            break;
        }
        default: return std::nullopt;
    }
    // NaN fails the comparison with its own floor, as 7.5 does; infinity passes that but fails the
    // range. The range test must come before the cast, which is undefined for values an int can't
    // hold.
    if (!(value == std::floor(value)) || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace ase2bzm
