// The converter as a library: one level converted in-process, and a BZM file loaded into a read-only level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ase2bzm::lib {

// Where a conversion reads its scene: a file, imported by its extension (.gltf, .glb, .obj, .fbx, .dae) or read
// as ASE, or ASE text in memory that the caller keeps alive during the call.
struct Source {
    std::string path;       // the file to read; for text in memory, only the name that messages give
    std::string_view text;  // used when `inMemory`
    bool inMemory = false;

    static Source file(std::string path) { return Source{std::move(path), {}, false}; }
    static Source memory(std::string_view text, std::string name = "<memory>") {
        return Source{std::move(name), text, true};
    }
};

// The settings the command line gives a single run.
struct ConvertOptions {
    std::string tracePath;       // the trace of the build (--trace FILE); empty writes none (--no-trace)
    std::FILE* dumps = nullptr;  // progress lines and node dumps (standard output without -q); null: none
    bool strict = false;         // a warning fails the conversion, and nothing is written (--strict)
    // How a file is read (--from): empty by its extension; "ase", or an importer's name ("gltf", "obj", "fbx",
    // "dae"). A name this build cannot read fails the conversion with Status::Input.
    std::string from;
    char up = 0;       // an imported scene's up axis (--up): 'y' or 'z'; 0 leaves its format's or file's
    double scale = 1;  // multiplies every imported coordinate (--scale); above 0
};

// The figures of the summary line.
struct Counts {
    int64_t faces = 0;     // polygons made from the scene's faces, handed to the build
    int64_t polygons = 0;  // polygons placed in the tree
    int64_t splits = 0;
    int64_t nodes = 0;  // BSP nodes built
    int32_t depth = 0;
    int64_t stalls = 0;
    int64_t vertices = 0;  // entries of the vertex pool
    int64_t planes = 0;    // entries of the plane pool
    int64_t textures = 0;  // texture names in the string table
    int64_t bytes = 0;     // size of the BZM file
    int64_t traceBytes = 0;
};

// What the tool's exit code says of a failure.
enum class Status : int { Ok = 0, Trace = -1, Input = -2, Output = -3, Strict = -5 };

struct Result {
    Status status = Status::Ok;
    std::string error;                  // why it failed, naming the file; empty on success
    Counts counts;                      // meaningful on success
    std::vector<std::string> warnings;  // what the scene held that could not be used, one text each
    std::vector<unsigned char> bzm;     // the file, when converting to memory

    bool ok() const { return status == Status::Ok; }
};

// Converts `source` into the BZM file at `output`, which keeps what it held unless the conversion succeeds. The
// bytes are those the command-line tool writes for the same input. Conversions of different levels may run at
// once on different threads; they share the process's thread pool and nothing else.
Result convertToFile(const Source& source, const std::string& output, const ConvertOptions& options = {});
// The same, the file's bytes returned in Result::bzm.
Result convertToMemory(const Source& source, const ConvertOptions& options = {});

// A loaded level, read-only. Indices run from 0 to the count; string views and spans live as long as the level.
class Level {
public:
    using Vec3 = std::array<double, 3>;
    struct Plane {
        double a = 0, b = 0, c = 0, d = 0;  // a·x + b·y + c·z + d = 0
    };
    struct Corner {
        int32_t vertex = 0;  // index of the vertex pool
        double u = 0, v = 0;
    };
    struct Polygon {
        std::string_view texture;  // empty when no texture is named for it
        int32_t colour = 0;
        std::vector<Corner> corners;
    };

    // Reads the file; null with `error` set when it cannot be read or is damaged beyond reading.
    static std::unique_ptr<Level> load(const std::string& path, std::string* error = nullptr);
    // The same from the file's bytes; `name` is what messages call it.
    static std::unique_ptr<Level> fromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                            std::string* error = nullptr);

    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    size_t vertexCount() const;
    Vec3 vertex(size_t index) const;
    size_t planeCount() const;
    Plane plane(size_t index) const;
    // The drawable polygons of the main tree, in tree order.
    size_t polygonCount() const;
    Polygon polygon(size_t index) const;
    // The collision volumes, each as the plane pool positions of its planes.
    size_t volumeCount() const;
    std::span<const int32_t> volumePlanes(size_t index) const;
    // The texture names in the order the tree first meets them.
    std::vector<std::string_view> textures() const;

    struct Data;

private:
    explicit Level(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace ase2bzm::lib
