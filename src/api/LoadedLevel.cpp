// The library's read-only level: the BZM reader's file and the views' gathering of it, behind the public type.
#include <cerrno>
#include <cstring>
#include <utility>

#include "ase2bzm/ase2bzm.h"
#include "core/FileText.h"
#include "dump/BzmFile.h"
#include "dump/Level.h"
#include "nodes/PolygonNodes.h"

namespace ase2bzm::lib {

// The gathered level points into the file's node trees, which stay where they are for the level's life.
struct Level::Data {
    // Declared before `level` because members are destroyed in reverse order: the gathered
    // pointers go first, while the trees they refer to still exist.
    dump::BzmFile file;
    dump::Level level;
};

Level::Level(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defined here, where Data is complete; the header only declares Data, and unique_ptr cannot
// delete an incomplete type.
Level::~Level() = default;

std::unique_ptr<Level> Level::fromBytes(std::vector<unsigned char> bytes, const std::string& name, std::string* error) {
    auto data = std::make_unique<Data>();
    // The file is put in its final heap place before GatherLevel takes pointers into it. Later
    // moves of `data` pass on the pointer alone, so those pointers stay valid.
    data->file = dump::LoadBzm(name, std::move(bytes));
    // Only a fatal problem rejects the file; its message is the last one recorded, so a fatal file
    // must have at least one.
    if (data->file.Fatal()) {
        if (error != nullptr) *error = name + ": " + data->file.problems.back().text;
        return nullptr;
    }
    data->level = dump::GatherLevel(data->file);
    // The constructor is private, out of reach of make_unique, hence the plain new.
    return std::unique_ptr<Level>(new Level(std::move(data)));
}

std::unique_ptr<Level> Level::load(const std::string& path, std::string* error) {
    FileText text;
    // Cleared so that an older error is not reported as this one; if the load fails without
    // setting errno, the message falls back to EIO.
    errno = 0;
    if (!text.load(path.c_str())) {
        if (error != nullptr) *error = "cannot read '" + path + "': " + std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    const std::string_view view = text.view();
    // The bytes are copied because `text` ends with this function while the level lives on.
    return fromBytes(std::vector<unsigned char>(view.begin(), view.end()), path, error);
}

size_t Level::vertexCount() const { return data_->level.vertices.size(); }
// Like the other lookups by index, this goes through at(), which throws std::out_of_range for an
// index at or past the count.
Level::Vec3 Level::vertex(size_t index) const { return data_->level.vertices.at(index); }

size_t Level::planeCount() const { return data_->level.planes.size(); }
Level::Plane Level::plane(size_t index) const {
    const dump::PoolPlane& p = data_->level.planes.at(index);
    return Plane{p.a, p.b, p.c, p.d};
}

size_t Level::polygonCount() const { return data_->level.polygons.size(); }
// Builds a new Polygon on each call: the corners are copied, while the texture name is a view into
// the level.
Level::Polygon Level::polygon(size_t index) const {
    const dump::LevelPolygon& p = data_->level.polygons.at(index);
    Polygon result;
    // `p.texture` is a position in the same list that textures() returns, so both give the same
    // name.
    result.texture = data_->level.textures[static_cast<size_t>(p.texture)].name;
    result.colour = p.node->colour;
    result.corners.reserve(p.node->corners.size());
    // The qualified name is needed because plain Corner means Level::Corner here; the reader's
    // `tx` and `ty` become `u` and `v`.
    for (const ase2bzm::Corner& c : p.node->corners) result.corners.push_back(Corner{c.vertex, c.tx, c.ty});
    return result;
}

size_t Level::volumeCount() const { return data_->level.volumes.size(); }
// No copy is made: the span refers to the level's own list, and each entry can be passed to
// plane().
std::span<const int32_t> Level::volumePlanes(size_t index) const { return data_->level.volumes.at(index).planes; }

std::vector<std::string_view> Level::textures() const {
    std::vector<std::string_view> names;
    names.reserve(data_->level.textures.size());
    for (const dump::LevelTexture& t : data_->level.textures) names.emplace_back(t.name);
    return names;
}

}  // namespace ase2bzm::lib
