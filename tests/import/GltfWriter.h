// Test helper: writes small glTF 2.0 scenes (text with a .bin beside it) from plain lists of numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"

namespace ase2bzm::test {

// Turns plain lists of vertices, nodes and materials into a glTF 2.0 file pair for tests. The
// structs refer to each other by index: a node names its mesh, camera and children, and a
// primitive names its material, each by position in the lists of GltfScene. writeGltf first packs
// mesh and animation data into one binary buffer while collecting the matching JSON for views and
// accessors, then assembles the document around them. The buffer must be complete before the end
// of the JSON is written, because its final size goes there.
struct GltfPrimitive {
    std::vector<float> positions{};  // x, y, z per vertex, in glTF's own axes (+Y up)
    std::vector<float> uvs{};        // u, v per vertex as glTF stores them (v down); empty for none
    std::vector<uint32_t> indices{};
    int mode = 4;  // 0 points, 1 lines, 3 line strip, 4 triangles
    // Index into the scene's materials. A negative value leaves the key out of the JSON, so the
    // primitive names no material.
    int material = -1;
};

struct GltfNode {
    std::string name{};
    int mesh = -1;                     // index into the meshes, each one primitive
    std::vector<float> translation{};  // empty for none
    std::vector<float> scale{};
    // Indices into GltfScene::nodes, not into this list. They must be valid, as writeGltf uses
    // them to index its table of child nodes.
    std::vector<int> children{};
    std::string extras{};  // a JSON object, or empty
    // Index of one of the GltfScene::cameras cameras; negative for none.
    int camera = -1;
};

struct GltfMaterial {
    std::string name{};
    // Written as the base colour factor, with alpha fixed at 1.
    float red = 1, green = 1, blue = 1;
    std::string texture{};  // an image uri, or empty
};

struct GltfScene {
    // Each primitive becomes a mesh of its own, so a position in this list is the mesh index that
    // nodes use.
    std::vector<GltfPrimitive> meshes;
    std::vector<GltfNode> nodes;
    std::vector<int> roots{};  // the scene's root nodes; every node without a parent when empty
    std::vector<GltfMaterial> materials;
    // How many identical cameras to write. A camera gets no node by itself; a GltfNode has to name
    // it.
    int cameras = 0;
    int lights = 0;      // KHR_lights_punctual point lights, each on a node of its own
    int animations = 0;  // each moves node 0 along x over one second
};

// Writes `name`.gltf and `name`.bin into `dir`; returns the .gltf's path.
inline std::filesystem::path writeGltf(const std::filesystem::path& dir, const std::string& name, const GltfScene& s) {
    std::string bin{};
    std::ostringstream views, accessors, meshes;
    int viewCount = 0;
    // Appends raw bytes to the buffer and returns the index of the view that covers them. The
    // buffer is padded to a multiple of 4 first, since glTF wants accessor data aligned to its
    // component size, and the offset is taken after the padding.
    auto addView = [&](const void* data, size_t bytes) {
        while (bin.size() % 4 != 0) bin.push_back('\0');
        if (viewCount > 0) views << ",";
        views << "{\"buffer\":0,\"byteOffset\":" << bin.size() << ",\"byteLength\":" << bytes << "}";
        bin.append(static_cast<const char*>(data), bytes);
        return viewCount++;
    };
    int accessorCount = 0;
    // Describes one view as typed elements and returns the accessor's index. `count` is in
    // elements, not numbers: nine position floats make a count of 3 for VEC3. `extra` is raw JSON
    // that must start with its own comma.
    auto addAccessor = [&](int view, int componentType, size_t count, const char* type, const std::string& extra) {
        if (accessorCount > 0) accessors << ",";
        accessors << "{\"bufferView\":" << view << ",\"componentType\":" << componentType << ",\"count\":" << count
                  << ",\"type\":\"" << type << "\"" << extra << "}";
        return accessorCount++;
    };
    for (size_t m = 0; m < s.meshes.size(); ++m) {
        const GltfPrimitive& p = s.meshes[m];
        // Start beyond any expected coordinate, so the first vertex replaces both ends of the
        // range. Position i belongs to axis i % 3.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < p.positions.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], p.positions[i]);
            hi[i % 3] = std::max(hi[i % 3], p.positions[i]);
        }
        // glTF requires min and max on a POSITION accessor, so they go in with the extra JSON.
        std::ostringstream bounds;
        bounds << ",\"min\":[" << lo[0] << "," << lo[1] << "," << lo[2] << "],\"max\":[" << hi[0] << "," << hi[1] << ","
               << hi[2] << "]";
        const int pos = addAccessor(addView(p.positions.data(), p.positions.size() * 4), 5126, p.positions.size() / 3,
                                    "VEC3", bounds.str());
        std::ostringstream attributes;
        attributes << "\"POSITION\":" << pos;
        if (!p.uvs.empty())
            attributes << ",\"TEXCOORD_0\":"
                       << addAccessor(addView(p.uvs.data(), p.uvs.size() * 4), 5126, p.uvs.size() / 2, "VEC2", "");
        // Indices are written for every primitive, also for points and lines, so each scene has to
        // list them.
        const int idx =
            addAccessor(addView(p.indices.data(), p.indices.size() * 4), 5125, p.indices.size(), "SCALAR", "");
        if (m > 0) meshes << ",";
        meshes << "{\"primitives\":[{\"attributes\":{" << attributes.str() << "},\"indices\":" << idx
               << ",\"mode\":" << p.mode;
        if (p.material >= 0) meshes << ",\"material\":" << p.material;
        meshes << "}]}";
    }
    std::ostringstream animations;
    for (int a = 0; a < s.animations; ++a) {
        const float times[2] = {0, 1};
        const float moves[6] = {0, 0, 0, 1, 0, 0};
        // glTF requires min and max on an animation's input accessor: here the two key times, 0
        // and 1.
        const int input = addAccessor(addView(times, sizeof times), 5126, 2, "SCALAR", ",\"min\":[0],\"max\":[1]");
        const int output = addAccessor(addView(moves, sizeof moves), 5126, 2, "VEC3", "");
        animations << (a ? "," : "") << "{\"samplers\":[{\"input\":" << input << ",\"output\":" << output
                   << "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}}]}";
    }
    std::ostringstream j;
    // The sections up to "scene" end with a comma; the optional ones after the nodes begin with
    // one. That way a section can be left out without breaking the JSON.
    j << "{\"asset\":{\"version\":\"2.0\"},";
    if (s.lights > 0) {
        j << "\"extensionsUsed\":[\"KHR_lights_punctual\"],\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[";
        for (int i = 0; i < s.lights; ++i) j << (i ? "," : "") << "{\"type\":\"point\"}";
        j << "]}},";
    }
    // Light nodes are appended to a copy, so the caller's node indices stay as they were.
    std::vector<GltfNode> nodes = s.nodes;
    std::vector<int> lightNodes;
    for (int i = 0; i < s.lights; ++i) {
        lightNodes.push_back(static_cast<int>(nodes.size()));
        GltfNode n;
        n.name = "light" + std::to_string(i);
        nodes.push_back(n);
    }
    std::vector<int> roots = s.roots;
    // A node that no other node lists as a child is a root. With three nodes where node 0 has
    // child 1, the roots are 0 and 2. Light nodes become roots here too, but are not added to a
    // list the caller gave.
    if (roots.empty()) {
        std::vector<bool> child(nodes.size());
        for (const GltfNode& n : nodes)
            for (int c : n.children) child[static_cast<size_t>(c)] = true;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    j << "\"scene\":0,\"scenes\":[{\"nodes\":[";
    for (size_t i = 0; i < roots.size(); ++i) j << (i ? "," : "") << roots[i];
    j << "]}],\"nodes\":[";
    auto list = [&](const std::vector<float>& v) {
        std::ostringstream o;
        // Nine significant digits are enough for a float to read back as the same value.
        o.precision(9);
        for (size_t i = 0; i < v.size(); ++i) o << (i ? "," : "") << v[i];
        return o.str();
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GltfNode& n = nodes[i];
        // Names go in unescaped, so they must hold no quote or backslash.
        j << (i ? "," : "") << "{\"name\":\"" << n.name << "\"";
        if (n.mesh >= 0) j << ",\"mesh\":" << n.mesh;
        if (n.camera >= 0) j << ",\"camera\":" << n.camera;
        if (!n.translation.empty()) j << ",\"translation\":[" << list(n.translation) << "]";
        if (!n.scale.empty()) j << ",\"scale\":[" << list(n.scale) << "]";
        if (!n.children.empty()) {
            j << ",\"children\":[";
            for (size_t c = 0; c < n.children.size(); ++c) j << (c ? "," : "") << n.children[c];
            j << "]";
        }
        if (!n.extras.empty()) j << ",\"extras\":" << n.extras;
        // Only the appended light nodes match, each taking the light with its own number.
        for (int l = 0; l < s.lights; ++l)
            if (lightNodes[static_cast<size_t>(l)] == static_cast<int>(i))
                j << ",\"extensions\":{\"KHR_lights_punctual\":{\"light\":" << l << "}}";
        j << "}";
    }
    j << "]";
    // glTF does not allow these arrays to be empty, so a section with nothing in it is left out.
    if (!s.meshes.empty()) j << ",\"meshes\":[" << meshes.str() << "]";
    if (!s.materials.empty()) {
        j << ",\"materials\":[";
        std::vector<std::string> images;
        for (size_t i = 0; i < s.materials.size(); ++i) {
            const GltfMaterial& m = s.materials[i];
            j << (i ? "," : "") << "{\"name\":\"" << m.name << "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":["
              << m.red << "," << m.green << "," << m.blue << ",1]";
            // Images and textures are numbered by textured materials only. If only the second and
            // fourth materials have a texture, they get indices 0 and 1. Two materials with the
            // same uri get an entry each.
            if (!m.texture.empty()) {
                j << ",\"baseColorTexture\":{\"index\":" << images.size() << "}";
                images.push_back(m.texture);
            }
            j << "}}";
        }
        j << "]";
        if (!images.empty()) {
            j << ",\"images\":[";
            for (size_t i = 0; i < images.size(); ++i) j << (i ? "," : "") << "{\"uri\":\"" << images[i] << "\"}";
            j << "],\"textures\":[";
            for (size_t i = 0; i < images.size(); ++i) j << (i ? "," : "") << "{\"source\":" << i << "}";
            j << "]";
        }
    }
    if (s.cameras > 0) {
        j << ",\"cameras\":[";
        for (int i = 0; i < s.cameras; ++i)
            j << (i ? "," : "") << "{\"type\":\"perspective\",\"perspective\":{\"yfov\":1,\"znear\":0.1}}";
        j << "]";
    }
    if (s.animations > 0) j << ",\"animations\":[" << animations.str() << "]";
    // Written last, when all views and accessors are known and bin.size() is final. The uri is
    // relative, so the .bin has to lie beside the .gltf.
    j << ",\"accessors\":[" << accessors.str() << "],\"bufferViews\":[" << views.str() << "],\"buffers\":[{\"uri\":\""
      << name << ".bin\",\"byteLength\":" << bin.size() << "}]}";
    writeFile(dir / (name + ".bin"), bin);
    writeFile(dir / (name + ".gltf"), j.str());
    return dir / (name + ".gltf");
}

}  // namespace ase2bzm::test
