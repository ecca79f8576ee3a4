// File, section, pool and tree figures of a BZM file, written with nlohmann-json.
#include "dump/JsonStats.h"

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace ase2bzm::dump {

namespace {

using Json = nlohmann::ordered_json;

// The tag's four letters without the quotes of TagName, or its hex word when they are not printable.
std::string BareTag(int32_t tag) {
    const std::string name = TagName(tag);
    return name.front() == '\'' ? name.substr(1, name.size() - 2) : name;
}

// Record counts of one tree by type code, in code order.
Json RecordsPerType(Node* root) {
    std::map<int32_t, long long> counts;
    std::vector<Node*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        ++counts[node->type];
        AppendChildren(*node, stack);
    }
    Json out = Json::object();
    for (const auto& [type, count] : counts) out[TypeName(type)] = count;
    return out;
}

// The plane nodes of the main tree as a BSP: a leaf is a plane node with no plane node below it, and
// its depth counts the plane nodes from the root down to it, itself included.
Json BspFigures(Node* root) {
    struct Item {
        Node* node;
        int depth;        // plane nodes above, this one included when it is one
        int planeParent;  // index of the nearest plane node above, -1 for none
    };
    std::vector<int> planeDepth;
    std::vector<char> isLeaf;
    std::vector<Item> stack;
    std::vector<Node*> children;
    if (root) stack.push_back(Item{root, 0, -1});
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const int32_t type = item.node->type;
        if (type == 6 || type == 8 || type == 9 || type == 0xB) {
            ++item.depth;
            if (item.planeParent >= 0) isLeaf[static_cast<size_t>(item.planeParent)] = 0;
            item.planeParent = static_cast<int>(planeDepth.size());
            planeDepth.push_back(item.depth);
            isLeaf.push_back(1);
        }
        children.clear();
        AppendChildren(*item.node, children);
        for (Node* child : children) stack.push_back(Item{child, item.depth, item.planeParent});
    }
    long long leaves = 0, depthSum = 0;
    int maxDepth = 0;
    for (size_t i = 0; i < planeDepth.size(); ++i) {
        if (!isLeaf[i]) continue;
        ++leaves;
        depthSum += planeDepth[i];
        if (planeDepth[i] > maxDepth) maxDepth = planeDepth[i];
    }
    Json out;
    out["plane_nodes"] = planeDepth.size();
    out["leaves"] = leaves;
    out["max_depth"] = maxDepth;
    out["mean_depth"] = leaves > 0 ? static_cast<double>(depthSum) / static_cast<double>(leaves) : 0.0;
    return out;
}

// Takes the text piece by piece.
using JsonSink = std::function<void(std::string_view)>;

// The sections, as nlohmann's dump with an indent of two writes them at the second level, in batches.
void PutSections(const BzmFile& file, const JsonSink& put) {
    if (file.sections.empty()) {
        put("[]");
        return;
    }
    constexpr size_t kBatch = size_t{1} << 16;
    std::string batch = "[\n";
    for (size_t i = 0; i < file.sections.size(); ++i) {
        const Section& s = file.sections[i];
        batch += i == 0 ? "    {\n      \"tag\": " : ",\n    {\n      \"tag\": ";
        batch += Json(BareTag(s.tag)).dump();
        batch += ",\n      \"offset\": ";
        batch += std::to_string(s.at);
        batch += ",\n      \"size\": ";
        batch += std::to_string(s.size);
        batch += "\n    }";
        if (batch.size() >= kBatch) {
            put(batch);
            batch.clear();
        }
    }
    batch += "\n  ]";
    put(batch);
}

void PutJsonStats(const BzmFile& file, const Level& level, const JsonSink& put) {
    Json out;
    out["file"] = Printable(file.name);
    out["file_size"] = file.bytes.size();
    // Filled in below: as JSON values the sections took some 700 bytes each.
    out["sections"] = Json::array();
    out["vertices"] = file.vertexCount;
    out["planes"] = file.planeCount;
    out["strings"] = file.strings.count();
    out["records"] =
        Json{{"main", RecordsPerType(file.root.get())}, {"collision", RecordsPerType(file.collision.get())}};
    out["bsp"] = BspFigures(file.root.get());
    long long polygons = 0;
    Json perTexture = Json::object();
    for (const LevelTexture& t : level.textures) {
        polygons += t.polygons;
        perTexture[Printable(t.name)] = t.polygons;
    }
    out["polygons"] = polygons;
    out["polygons_per_texture"] = std::move(perTexture);
    if (level.hasBox)
        out["bounding_box"] = Json{{"min", {level.boxMin[0], level.boxMin[1], level.boxMin[2]}},
                                   {"max", {level.boxMax[0], level.boxMax[1], level.boxMax[2]}}};
    else
        out["bounding_box"] = nullptr;
    Json volumes = Json::array();
    for (const LevelVolume& v : level.volumes)
        volumes.push_back(Json{{"number", v.number}, {"planes", v.planes.size()}});
    out["collision_volumes"] = std::move(volumes);
    out["line_segments"] =
        static_cast<long long>(level.lines.size()) + level.linesWithBadVertex + level.linesWithNonFiniteEnd;
    const std::string text = out.dump(2) + "\n";
    // The key at the top level. The file name before it is a string whose line ends are escaped.
    constexpr std::string_view kSections = "\n  \"sections\": []";
    const size_t at = text.find(kSections);
    const size_t array = at + kSections.size() - 2;
    put(std::string_view(text).substr(0, array));
    PutSections(file, put);
    put(std::string_view(text).substr(array + 2));
}

}  // namespace

std::string JsonStats(const BzmFile& file, const Level& level) {
    std::string text;
    PutJsonStats(file, level, [&](std::string_view piece) { text += piece; });
    return text;
}

void WriteJsonStats(const BzmFile& file, const Level& level, std::FILE* out) {
    PutJsonStats(file, level, [&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
}

}  // namespace ase2bzm::dump
