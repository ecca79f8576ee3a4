// Timing harness for the converter's phases: parse and vertex pool fill, BSP build with its log, trace formatting,
// polygon classification.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ase/AseParser.h"
#include "bsp/BSPNode.h"
#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "core/WholeFile.h"
#include "geometry/APoint.h"
#include "geometry/CornerBlock.h"
#include "geometry/CornerText.h"
#include "geometry/PolyList.h"
#include "output/ZertexList.h"

using namespace ase2bzm;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The progress lines of the phases go nowhere, so only the tables reach the terminal.
struct QuietRun {
    QuietRun() : sink(std::fopen("/dev/null", "wb")) {
        run().out = sink;
        run().logFile = nullptr;
        run().verbose = true;
    }
    ~QuietRun() {
        run().out = stdout;
        if (sink) std::fclose(sink);
    }
    std::FILE* sink;
};

ParsedScene parseText(const std::string& text) {
    AseInput input(text);
    return parseAse(input, kDefaultDisplayClass);
}

// Repeats a phase until it has run `minRuns` times and at least `minSeconds` in all (at most
// `maxRuns` times), and keeps the fastest run: the one least disturbed by the rest of the machine.
template <class Setup, class Phase>
double fastest(int minRuns, int maxRuns, double minSeconds, Setup setup, Phase phase) {
    double best = 1e300, total = 0;
    for (int i = 0; i < maxRuns && (i < minRuns || total < minSeconds); ++i) {
        auto state = setup();
        Clock::time_point start = Clock::now();
        phase(state);
        double t = secondsSince(start);
        best = std::min(best, t);
        total += t;
        if (t > 5.0) break;  // one run of a long phase says enough
    }
    return best;
}

int poolBench(int argc, char** argv) {
    QuietRun quiet;
    std::printf("%-24s %7s %8s %8s %8s %8s %8s %8s %9s\n", "scene", "MB", "tris", "corners", "unique", "parse s",
                "MB/s", "pool ms", "ns/corner");
    for (int i = 0; i < argc; ++i) {
        std::string text;
        if (!readWholeFile(argv[i], text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        // The text is copied and the scene released outside the timed part, as in a run.
        struct Parse {
            std::string text;
            ParsedScene scene;
        };
        const double parseSeconds = fastest(
            2, 5, 1.0,
            [&] {
                return Parse{text, {}};
            },
            [&](Parse& p) {
                AseInput input(std::move(p.text));
                p.scene = parseAse(input, kDefaultDisplayClass);
            });
        ParsedScene parsed = parseText(text);
        long corners = 0;
        for (const auto& p : parsed.polyList->polys)
            if (p) corners += p->count();
        int unique = 0;
        const double poolSeconds = fastest(
            3, 20, 0.5, [] { return std::make_unique<ZertexList>(); },
            [&](std::unique_ptr<ZertexList>& pool) {
                for (const auto& p : parsed.polyList->polys)
                    if (p)
                        for (const APoint& c : p->points) pool->AddVertex(c.x, c.y, c.z);
                unique = pool->Count();
            });
        const double mb = static_cast<double>(text.size()) / 1e6;
        std::printf("%-24s %7.1f %8d %8ld %8d %8.3f %8.1f %8.1f %9.1f\n", baseName(argv[i]), mb,
                    parsed.polyList->count(), corners, unique, parseSeconds, mb / parseSeconds, poolSeconds * 1e3,
                    poolSeconds * 1e9 / static_cast<double>(std::max(corners, 1L)));
    }
    return 0;
}

void countNodes(const BSPNode& root, int& nodes, int& depth, int& onPlane) {
    struct Item {
        const BSPNode* node;
        int depth;
    };
    std::vector<Item> stack{{&root, 1}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        ++nodes;
        depth = std::max(depth, item.depth);
        if (item.node->onfront) onPlane += item.node->onfront->count();
        if (item.node->onback) onPlane += item.node->onback->count();
        if (item.node->leftover) onPlane += item.node->leftover->count();
        if (item.node->infront) stack.push_back({item.node->infront.get(), item.depth + 1});
        if (item.node->inback) stack.push_back({item.node->inback.get(), item.depth + 1});
    }
}

int buildBench(int argc, char** argv) {
    QuietRun quiet;
    std::printf("%-24s %7s %7s %7s %8s %9s %10s %9s\n", "scene", "tris", "nodes", "depth", "on-plane", "build s",
                "log MB", "log MB/s");
    static char logBuffer[1 << 20];
    for (int i = 0; i < argc; ++i) {
        std::string text;
        if (!readWholeFile(argv[i], text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        ParsedScene parsed = parseText(text);
        long logBytes = 0;
        int nodes = 0, depth = 0, onPlane = 0;
        // The log goes to a real file through the converter's buffer size, as in a run.
        struct Build {
            std::unique_ptr<BSPNode> root;
            std::FILE* log;
        };
        const double buildSeconds = fastest(
            1, 5, 1.0,
            [&] {
                Build b{std::make_unique<BSPNode>(), std::tmpfile()};
                std::setvbuf(b.log, logBuffer, _IOFBF, sizeof logBuffer);
                b.root->polys.reset();
                for (const auto& p : parsed.polyList->polys)
                    if (p) b.root->polys.add(p->copy(), parsed.cupboard.get());
                return b;
            },
            [&](Build& b) {
                run().logFile = b.log;
                b.root->build(-1, -1, -1, -1, parsed.cupboard.get());
                std::fflush(b.log);
                run().logFile = nullptr;
                logBytes = std::ftell(b.log);
                std::fclose(b.log);
                nodes = depth = onPlane = 0;
                countNodes(*b.root, nodes, depth, onPlane);
            });
        const double mb = static_cast<double>(logBytes) / 1e6;
        std::printf("%-24s %7d %7d %7d %8d %9.3f %10.1f %9.1f\n", baseName(argv[i]), parsed.polyList->count(), nodes,
                    depth, onPlane, buildSeconds, mb, mb / buildSeconds);
        std::fflush(stdout);
    }
    return 0;
}

// The corner dump line, the most frequent line of the log: snprintf into memory, fprintf to a
// buffered stream as the log is written today, and TraceLine into the same kind of stream.
int formatBench() {
    std::vector<float> values(1 << 16);
    uint32_t state = 12345;
    for (float& v : values) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(state) % 200000) / 128.0f;  // grid coordinates and fractions
    }
    static char streamBuffer[1 << 20];
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) return 1;
    std::setvbuf(sink, streamBuffer, _IOFBF, sizeof streamBuffer);
    constexpr const char* kFormat = "    (%8.3f, %8.3f, %8.3f) tx(%8.5f, %8.5f), (%8.6f, %8.6f, %8.6f)\n";

    const size_t lines = 400000;
    auto corner = [&](size_t i) { return &values[(i * 8) & (values.size() - 8)]; };
    auto viaSnprintf = [&] {
        char buffer[256];
        size_t bytes = 0;
        for (size_t i = 0; i < lines; ++i) {
            const float* c = corner(i);
            bytes += static_cast<size_t>(
                std::snprintf(buffer, sizeof buffer, kFormat, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]));
        }
        return bytes;
    };
    auto viaFprintf = [&] {
        size_t bytes = 0;
        for (size_t i = 0; i < lines; ++i) {
            const float* c = corner(i);
            bytes += static_cast<size_t>(std::fprintf(sink, kFormat, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]));
        }
        return bytes;
    };
    auto viaTraceLine = [&] {
        size_t bytes = 0;
        for (size_t i = 0; i < lines; ++i) {
            const float* c = corner(i);
            TraceLine line;
            // The converter's own corner line, so that the figure is the one its trace pays.
            CornerText::formatCorner(line, APoint(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]));
            bytes += line.size();
            line.write(sink);
        }
        return bytes;
    };

    struct Variant {
        const char* name;
        double seconds;
        size_t bytes;
    };
    Variant variants[] = {
        {"snprintf to memory", 1e300, 0}, {"fprintf to stream", 1e300, 0}, {"TraceLine to stream", 1e300, 0}};
    // Best of three interleaved rounds, so that a busy machine disturbs every variant alike.
    for (int round = 0; round < 3; ++round) {
        for (int v = 0; v < 3; ++v) {
            Clock::time_point start = Clock::now();
            const size_t bytes = v == 0 ? viaSnprintf() : v == 1 ? viaFprintf() : viaTraceLine();
            variants[v].seconds = std::min(variants[v].seconds, secondsSince(start));
            variants[v].bytes = bytes;
        }
    }
    std::fclose(sink);
    if (variants[0].bytes != variants[2].bytes || variants[1].bytes != variants[2].bytes) {
        std::fprintf(stderr, "formatted lengths differ\n");
        return 1;
    }
    std::printf("%-28s %10s %10s %12s\n", "corner dump line", "ns/line", "MB/s", "vs fprintf");
    for (const Variant& v : variants)
        std::printf("%-28s %10.1f %10.1f %11.2fx\n", v.name, v.seconds * 1e9 / lines, v.bytes / v.seconds / 1e6,
                    variants[1].seconds / v.seconds);
    return 0;
}

// Polygons scattered through a 200-unit cube, each a regular polygon of 5 units' radius in a random
// orientation, with a corner count taken in turn from `counts`; their planes are computed as in a run.
PolyList scatteredPolys(size_t n, const std::vector<int>& counts, uint32_t seed) {
    uint32_t state = seed;
    auto uniform = [&state](double low, double high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * (state >> 8) / 16777216.0;
    };
    PolyList list;
    for (size_t i = 0; i < n; ++i) {
        const int k = counts[i % counts.size()];
        // Two unit vectors spanning the polygon's plane: a random normal and one at right angles to it.
        double nx = uniform(-1, 1), ny = uniform(-1, 1), nz = uniform(-1, 1);
        const double nl = std::sqrt(nx * nx + ny * ny + nz * nz) + 1e-9;
        nx /= nl, ny /= nl, nz /= nl;
        double ux = ny, uy = -nx, uz = 0;
        if (std::fabs(nz) > 0.9) ux = 0, uy = nz, uz = -ny;
        const double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
        ux /= ul, uy /= ul, uz /= ul;
        const double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
        const double cx = uniform(-100, 100), cy = uniform(-100, 100), cz = uniform(-100, 100);
        auto p = std::make_unique<Poly>();
        for (int c = 0; c < k; ++c) {
            const double angle = 6.283185307179586 * c / k, cu = 5 * std::cos(angle), cv = 5 * std::sin(angle);
            p->addPoint(APoint(static_cast<float>(cx + cu * ux + cv * vx), static_cast<float>(cy + cu * uy + cv * vy),
                               static_cast<float>(cz + cu * uz + cv * vz), 0, 0, 0, 0, 0));
        }
        p->computePlane();
        list.add(std::move(p));
    }
    return list;
}

// One polygon block against the planes of some of its own polygons, as scoring does: the time of
// one point test (a corner against a plane) through CornerBlock::tally and through the plain
// per-polygon classification, and the cost of building the block per polygon. The two tallies
// must agree.
int kernelBench(bool summary) {
    struct Case {
        const char* name;
        std::vector<int> counts;
    };
    const Case cases[] = {{"triangles", {3}}, {"pieces of 3 to 8 corners", {3, 4, 5, 6, 7, 8}}};
    constexpr size_t kPolys = 4096, kPlanes = 256;
    struct Figures {
        double block, scalar, build;
    };
    std::vector<Figures> figures;
    for (const Case& c : cases) {
        const PolyList list = scatteredPolys(kPolys, c.counts, 2024);
        std::vector<Plane> planes;
        for (size_t i = 0; i < kPlanes; ++i) planes.push_back(list.at(static_cast<int>(i * (kPolys / kPlanes)))->plane);
        double corners = 0;
        for (const auto& p : list.polys) corners += p->count();
        const double pointTests = corners * kPlanes;

        SideTally viaBlock{}, viaScalar{};
        const double blockSeconds = fastest(
            3, 50, 0.3, [&] { return std::make_unique<CornerBlock>(list); },
            [&](std::unique_ptr<CornerBlock>& block) {
                viaBlock = {};
                for (const Plane& s : planes) {
                    const SideTally t = block->tally(s);
                    for (size_t side = 0; side < t.size(); ++side) viaBlock[side] += t[side];
                }
            });
        const double scalarSeconds = fastest(
            3, 50, 0.3, [] { return 0; },
            [&](int) {
                viaScalar = {};
                for (const Plane& s : planes)
                    for (const auto& p : list.polys) ++viaScalar[p->classifyAgainst(s)];
            });
        if (viaBlock != viaScalar) {
            std::fprintf(stderr, "%s: the block's tally differs from the per-polygon one\n", c.name);
            return 1;
        }
        // The block is released outside the timed part.
        const double buildSeconds = fastest(
            5, 200, 0.2, [] { return std::unique_ptr<CornerBlock>(); },
            [&](std::unique_ptr<CornerBlock>& block) { block = std::make_unique<CornerBlock>(list); });
        figures.push_back({blockSeconds * 1e9 / pointTests, scalarSeconds * 1e9 / pointTests,
                           buildSeconds * 1e9 / static_cast<double>(kPolys)});
    }
    if (summary) {
        std::printf(
            "   ns per point test on one core: %.2f for triangles, %.2f for pieces of 3 to 8 corners "
            "(plain loop %.2f and %.2f)\n",
            figures[0].block, figures[1].block, figures[0].scalar, figures[1].scalar);
        return 0;
    }
    std::printf("%-28s %6s %7s %10s %10s %8s %14s\n", "classification", "polys", "planes", "block ns", "plain ns",
                "speed-up", "build ns/poly");
    for (size_t i = 0; i < figures.size(); ++i)
        std::printf("%-28s %6zu %7zu %10.2f %10.2f %7.1fx %14.1f\n", cases[i].name, kPolys, kPlanes, figures[i].block,
                    figures[i].scalar, figures[i].scalar / figures[i].block, figures[i].build);
    return 0;
}

int usage() {
    std::fputs(
        "usage: ase2bzm_bench pool FILE.ase...   parse time and vertex pool fill time\n"
        "       ase2bzm_bench build FILE.ase...  BSP build time and log throughput\n"
        "       ase2bzm_bench format             corner dump line: snprintf against TraceLine\n"
        "       ase2bzm_bench kernel [--summary] ns per point test, block against plain classification\n",
        stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "pool") == 0) return poolBench(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "build") == 0) return buildBench(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "format") == 0) return formatBench();
    if (std::strcmp(argv[1], "kernel") == 0) return kernelBench(argc > 2 && std::strcmp(argv[2], "--summary") == 0);
    return usage();
}
