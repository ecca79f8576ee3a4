// Converts a scene with the library and loads the result back: INPUT OUTPUT; prints the level's figures.
#include <cstdio>
#include <memory>
#include <string>

#include <ase2bzm/ase2bzm.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: convert_in_process INPUT OUTPUT\n", stderr);
        return 2;
    }
    const ase2bzm::lib::Result result = ase2bzm::lib::convertToFile(ase2bzm::lib::Source::file(argv[1]), argv[2]);
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    std::string error;
    const std::unique_ptr<ase2bzm::lib::Level> level = ase2bzm::lib::Level::load(argv[2], &error);
    if (!level) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%lld bytes, %zu vertices, %zu polygons\n", static_cast<long long>(result.counts.bytes),
                level->vertexCount(), level->polygonCount());
    return 0;
}
