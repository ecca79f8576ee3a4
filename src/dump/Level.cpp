// Gathers the drawable content of a loaded BZM file for the views, walking both trees without recursion.
#include "dump/Level.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "nodes/VertexListNodes.h"

namespace ase2bzm::dump {

// Turns a loaded file into the flat lists the views draw from, with every step writing into one
// shared Level. The pools must be read first, because the main tree walk checks vertex numbers
// against the vertices and the non-finite marks left there. That walk then hands texture choices
// down the tree and files each polygon and segment as drawable or under a counter. The collision
// tree is walked last and adds plane positions, grouped by child of its root.
float FloatAt(const unsigned char* p) {
    const int32_t word = WordAt(p);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Adds to what `out` already holds, so a walk can pass its own stack; a caller that wants one
// node's children alone clears the vector first. The pointers stay owned by the tree.
void AppendChildren(Node& node, std::vector<Node*>& out) {
    for (int i = 0; i < node.ChildCount(); ++i)
        if (Node* child = node.ChildSlot(i)->get()) out.push_back(child);
}

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Trusts the counts: each section must hold 16 bytes for every entry counted.
void ReadPools(const BzmFile& file, Level& level) {
    if (file.xyzs) {
        const unsigned char* data = file.bytes.data() + file.xyzs->DataAt();
        level.vertices.reserve(static_cast<size_t>(file.vertexCount));
        for (int32_t i = 0; i < file.vertexCount; ++i) {
            // Entry 2 starts at byte 32, so its x is read at byte 36.
            const unsigned char* entry = data + 16 * static_cast<size_t>(i);  // w, x, y, z
            level.vertices.push_back(Vec3{FloatAt(entry + 4), FloatAt(entry + 8), FloatAt(entry + 12)});
        }
    }
    // Planes use all four floats from byte 0 on, and are not tested for infinity or NaN.
    if (file.plan) {
        const unsigned char* data = file.bytes.data() + file.plan->DataAt();
        level.planes.reserve(static_cast<size_t>(file.planeCount));
        for (int32_t i = 0; i < file.planeCount; ++i) {
            const unsigned char* entry = data + 16 * static_cast<size_t>(i);
            level.planes.push_back(
                PoolPlane{FloatAt(entry), FloatAt(entry + 4), FloatAt(entry + 8), FloatAt(entry + 12)});
        }
    }
    level.nonFinite.assign(level.vertices.size(), false);
    bool anyNonFinite = false;
    for (size_t i = 0; i < level.vertices.size(); ++i) {
        const Vec3& v = level.vertices[i];
        if (!Finite(v)) {
            level.nonFinite[i] = true;
            anyNonFinite = true;
            continue;
        }
        if (!level.hasBox) {
            // The first finite vertex seeds both corners; starting from zeros would pull the
            // origin into every box.
            level.boxMin = level.boxMax = v;
            level.hasBox = true;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            if (v[k] < level.boxMin[k]) level.boxMin[k] = v[k];
            if (v[k] > level.boxMax[k]) level.boxMax[k] = v[k];
        }
    }
    if (!anyNonFinite) return;
    // A second pass is needed because the lowest corner is known only once the whole pool is read.
    // Overwriting in place keeps every vertex at its pool position.
    const Vec3 stand = level.hasBox ? level.boxMin : Vec3{0, 0, 0};
    for (size_t i = 0; i < level.vertices.size(); ++i)
        if (level.nonFinite[i]) level.vertices[i] = stand;
}

class MainTreeGatherer {
public:
    MainTreeGatherer(const BzmFile& file, Level& level) : file_(file), level_(level) {}

    // Walks depth first. Each stack item carries its own texture, so a Node5 affects the nodes
    // below it and not its siblings.
    void Run(Node* root) {
        if (!root) return;
        struct Item {
            Node* node;
            int texture;  // -1 until a named Node5 is met
        };
        std::vector<Item> stack{{root, -1}};
        while (!stack.empty()) {
            const Item item = stack.back();
            stack.pop_back();
            int texture = item.texture;
            const int32_t type = item.node->type;
            if (type == 5) {
                const auto& n5 = static_cast<const Node5&>(*item.node);
                if (n5.kind == 1 || n5.kind == 5) texture = TextureFor(n5.stringid);
            } else if (type == 0x81F || type == 0x820 || type == 0x821) {
                AddPolygon(static_cast<const PolygonNode&>(*item.node), texture);
            } else if (type == 0x815) {
                const auto* segment = static_cast<const Node815*>(item.node);
                // The pool test must come first, since FiniteVertex indexes without a bounds
                // check.
                if (!InPool(segment->vertex1) || !InPool(segment->vertex2))
                    ++level_.linesWithBadVertex;
                else if (!FiniteVertex(segment->vertex1) || !FiniteVertex(segment->vertex2))
                    ++level_.linesWithNonFiniteEnd;
                else
                    level_.lines.push_back(LevelLine{segment->vertex1, segment->vertex2});
            }
            children_.clear();
            AppendChildren(*item.node, children_);
            // Pushed last to first, so the first child is popped next and polygons and textures
            // come out in record order.
            for (auto it = children_.rbegin(); it != children_.rend(); ++it) stack.push_back(Item{*it, texture});
        }
    }

private:
    bool InPool(int32_t vertex) const { return vertex >= 0 && static_cast<size_t>(vertex) < level_.vertices.size(); }
    // For a vertex in the pool.
    bool FiniteVertex(int32_t vertex) const { return !level_.nonFinite[static_cast<size_t>(vertex)]; }

    // Textures are told apart by their text: two ids naming equal texts are one texture.
    int TextureFor(int32_t stringId) {
        if (auto known = byId_.find(stringId); known != byId_.end()) return known->second;
        const GString* entry = file_.strings.Get(stringId);
        // A missing string gets a name with its id in it, so ids 7 and 9 without strings stay two
        // textures.
        const int texture = TextureNamed(entry ? entry->text : "(no string at id " + std::to_string(stringId) + ")");
        byId_.emplace(stringId, texture);
        return texture;
    }

    int TextureNamed(const std::string& name) {
        // The size before the push is the index the new entry will get: with two textures known, a
        // new name maps to 2.
        auto [it, added] = byName_.try_emplace(name, static_cast<int>(level_.textures.size()));
        if (added) level_.textures.push_back(LevelTexture{name, 0, {0, 0, 0}});
        return it->second;
    }

    void AddPolygon(const PolygonNode& polygon, int texture) {
        if (texture < 0) texture = TextureNamed("");
        // Taken after TextureNamed, which may grow the vector and move its elements.
        LevelTexture& t = level_.textures[static_cast<size_t>(texture)];
        // Counted before the corner checks, so a polygon that cannot be drawn still adds to its
        // texture's count and colour.
        ++t.polygons;
        const auto word = static_cast<uint32_t>(polygon.colour);  // red in the low byte
        // For the word 0x00336699 this adds red 153, green 102 and blue 51; the top byte is
        // ignored.
        for (int k = 0; k < 3; ++k) t.colourSum[k] += static_cast<double>((word >> (8 * k)) & 0xFF);
        // Each rejected polygon raises one counter. Bad numbers are ruled out for all corners
        // before the next loop looks any of them up.
        for (const Corner& corner : polygon.corners) {
            if (!InPool(corner.vertex)) {
                ++level_.polygonsWithBadVertex;
                return;
            }
        }
        for (const Corner& corner : polygon.corners) {
            if (!FiniteVertex(corner.vertex)) {
                ++level_.polygonsWithNonFiniteCorner;
                return;
            }
        }
        if (polygon.corners.size() < 3) {
            ++level_.polygonsTooSmall;
            return;
        }
        // Points into the file's tree, so the BzmFile must outlive the Level.
        level_.polygons.push_back(LevelPolygon{&polygon, texture});
    }

    const BzmFile& file_;
    Level& level_;
    std::unordered_map<std::string, int> byName_;
    std::unordered_map<int32_t, int> byId_;
    std::vector<Node*> children_;
};

void GatherVolumes(const BzmFile& file, Level& level) {
    Node* root = file.collision.get();
    if (!root) return;
    // The converter writes a Node4 of volumes; any other root is taken as one volume.
    std::vector<Node*> volumes;
    if (dynamic_cast<Node4*>(root)) {
        // Null links are kept here so that indexes remain child positions: with the second of
        // three children null, the volumes are numbered 0 and 2.
        for (ChildLink& link : static_cast<Node4*>(root)->children) volumes.push_back(link.node.get());
    } else {
        volumes.push_back(root);
    }
    for (size_t i = 0; i < volumes.size(); ++i) {
        if (!volumes[i]) continue;
        LevelVolume volume;
        volume.number = static_cast<int>(i);
        std::vector<Node*> stack{volumes[i]};
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            if (auto* plane = dynamic_cast<PlaneNode*>(node)) volume.planes.push_back(plane->plane);
            const size_t mark = stack.size();
            AppendChildren(*node, stack);
            // Reverses just the children added now; the entries below `mark` are already in order.
            std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());  // first child on top
        }
        level.volumes.push_back(std::move(volume));
    }
}

}  // namespace

Level GatherLevel(const BzmFile& file) {
    Level level;
    ReadPools(file, level);
    MainTreeGatherer(file, level).Run(file.root.get());
    GatherVolumes(file, level);
    return level;
}

}  // namespace ase2bzm::dump
