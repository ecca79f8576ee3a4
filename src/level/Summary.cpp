// Wording of the summary line: counts with their nouns, sizes in decimal units.
#include "level/Summary.h"

#include <cinttypes>
#include <cstdio>

namespace ase2bzm {

namespace {

std::string count(int64_t n, const char* one, const char* many) {
    char text[64];
    std::snprintf(text, sizeof text, "%" PRId64 " %s", n, n == 1 ? one : many);
    return text;
}

// Decimal units, as file managers show them: under 1000 bytes exact, then KB, MB and GB. A unit is kept while
// its rounded figure stays below 1000 (999 600 bytes are "1.0 MB", not "1000 KB").
std::string size(int64_t bytes) {
    constexpr int64_t kLastKilobytes = 999499;     // "999 KB"
    constexpr int64_t kLastMegabytes = 999949999;  // "999.9 MB"
    char text[64];
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%" PRId64 " bytes", bytes);
    else if (bytes <= kLastKilobytes)
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1e3);
    else if (bytes <= kLastMegabytes)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

}  // namespace

std::string summaryLine(const RunFigures& f) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", f.seconds);
    std::string line = f.output + ": " + count(f.faces, "face", "faces") + " -> " +
                       count(f.polygons, "polygon", "polygons") + " (" + count(f.splits, "split", "splits") + "), " +
                       count(f.nodes, "BSP node", "BSP nodes") + " (" + count(f.stalls, "stall", "stalls") +
                       "), depth " + std::to_string(f.depth) + "; " + count(f.vertices, "vertex", "vertices") + ", " +
                       count(f.planes, "plane", "planes") + ", " + count(f.textures, "texture", "textures") + "; " +
                       std::to_string(f.bytes) + " bytes in " + time + "; ";
    line += f.traced ? "trace " + f.tracePath + " " + size(f.traceBytes) : std::string("no trace");
    return line + "\n";
}

}  // namespace ase2bzm
