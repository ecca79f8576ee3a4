// The one-line account of a finished conversion, printed on standard error.
#pragma once

#include <cstdint>
#include <string>

namespace ase2bzm {

struct RunFigures {
    std::string output;    // the output path as given
    int64_t faces = 0;     // polygons made from the scene's faces, handed to the BSP build
    int64_t polygons = 0;  // polygons placed in the tree
    int64_t splits = 0;
    int64_t nodes = 0;  // BSP nodes built, the stalls among them
    int32_t depth = 0;
    int64_t stalls = 0;    // nodes whose polygons stay gathered, without a plane node of their own
    int64_t vertices = 0;  // entries of the vertex pool
    int64_t planes = 0;    // entries of the plane pool
    int64_t textures = 0;  // texture names in the string table
    int64_t bytes = 0;     // size of the BZM file
    double seconds = 0;
    bool traced = false;
    std::string tracePath;
    int64_t traceBytes = 0;
};

// "OUT: 12 faces -> 12 polygons (0 splits), 7 BSP nodes (0 stalls), depth 4; 24 vertices, 7 planes,
// 2 textures; 1644 bytes in 0.01 s; trace zorvexout.txt 37 KB", with a line end. The stalls are named with the
// nodes since they are counted among them: the file holds one plane node fewer for each.
std::string summaryLine(const RunFigures& f);

}  // namespace ase2bzm
