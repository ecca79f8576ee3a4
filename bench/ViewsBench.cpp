// Timing of bzmdump's views on a large level: the OBJ export and the SVG plan against one reading of the file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dump/BzmFile.h"
#include "dump/Level.h"
#include "dump/ObjExport.h"
#include "dump/SvgPlan.h"
#include "dump/ViewFiles.h"
#include "output/RecordIO.h"

using namespace ase2bzm;
using namespace ase2bzm::dump;

namespace {

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Triangles per leaf group of the made-up tree, and textures over the terrain.
constexpr int kLeafTriangles = 64;
constexpr int kTextures = 8;

void Word(std::vector<unsigned char>& out, uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(w >> (8 * i)));
}
uint32_t FloatBits(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// A terrain of about `triangles` triangles as a BZM file, laid out as the converter lays out its files: a
// balanced tree of NodeB records over Node6 leaves, each over a Node4 of Node5 and Node81F pairs, and
// sixteen crate-sized collision volumes.
std::vector<unsigned char> MakeTerrain(int triangles) {
    const int cells = static_cast<int>(std::ceil(std::sqrt(triangles / 2.0)));
    const int side = cells + 1;
    std::vector<uint32_t> xyzs, plan, prim;
    if (triangles < 1) triangles = 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float z =
                static_cast<float>(4 * std::sin(x * 0.07) * std::cos(y * 0.05) + 0.5 * std::sin(x * 0.9 + y));
            for (float v : {0.0f, static_cast<float>(x), static_cast<float>(y), z}) xyzs.push_back(FloatBits(v));
        }
    std::string strn;
    std::vector<int32_t> textureId;
    for (int t = 0; t < kTextures; ++t) {
        textureId.push_back(static_cast<int32_t>(strn.size()));
        strn += "terrain_" + std::to_string(t);
        strn += '\0';
    }
    const int32_t collisionId = static_cast<int32_t>(strn.size());
    strn += "collision";
    strn += '\0';
    strn += '\x7F';

    const auto add = [&](std::initializer_list<uint32_t> words) {
        const auto at = static_cast<uint32_t>(4 + 4 * prim.size());
        prim.insert(prim.end(), words);
        return at;
    };
    struct Triangle {
        uint32_t a, b, c, texture;
        float u0;
    };
    std::vector<Triangle> all;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
            for (int half = 0; half < 2 && static_cast<int>(all.size()) < triangles; ++half) {
                const auto v = [&](int dx, int dy) { return static_cast<uint32_t>((y + dy) * side + x + dx); };
                all.push_back(
                    Triangle{v(0, 0), half ? v(1, 1) : v(1, 0), half ? v(0, 1) : v(1, 1),
                             static_cast<uint32_t>(textureId[static_cast<size_t>((x / 40 + y / 40) % kTextures)]),
                             static_cast<float>(x % 4) / 4});
            }
    // Leaf i holds triangles [64 i, 64 i + 64): a Node6 over a Node4 of Node5 and Node81F pairs.
    const size_t leafCount = (all.size() + kLeafTriangles - 1) / kLeafTriangles;
    const auto emitLeaf = [&](size_t leaf) {
        std::vector<uint32_t> group{4, 0};
        for (size_t i = leaf * kLeafTriangles; i < all.size() && i < (leaf + 1) * kLeafTriangles; ++i) {
            const Triangle& t = all[i];
            const uint32_t poly =
                add({0x81F, 0, 0xFF3080C0u, 3, FloatBits(t.u0), FloatBits(0.75f), FloatBits(t.u0 + 0.25f),
                     FloatBits(0.75f), FloatBits(t.u0 + 0.25f), FloatBits(1.0f), t.a, t.b, t.c});
            group.push_back(add({5, poly, 5, t.texture, 3}));
        }
        group[1] = static_cast<uint32_t>(group.size() - 2);
        const auto at = static_cast<uint32_t>(4 + 4 * prim.size());
        prim.insert(prim.end(), group.begin(), group.end());
        const auto plane = static_cast<uint32_t>(plan.size() / 4);
        for (float v : {0.0f, 0.0f, 1.0f, -static_cast<float>(plane % 7)}) plan.push_back(FloatBits(v));
        return add({6, plane, at});
    };
    // A balanced tree of NodeB records over the leaves, written children first as the converter writes
    // its trees: an explicit post-order walk over leaf ranges.
    struct Range {
        size_t lo, hi;
        int state;  // 0 new, 1 front done, 2 both done
        uint32_t front, back;
    };
    std::vector<Range> stack{{0, leafCount, 0, 0, 0}};
    uint32_t done = 0xFFFFFFFFu;
    while (!stack.empty()) {
        Range& r = stack.back();
        if (r.hi - r.lo == 1) {
            done = emitLeaf(r.lo);
            stack.pop_back();
        } else if (r.state == 0) {
            r.state = 1;
            stack.push_back(Range{r.lo, (r.lo + r.hi) / 2, 0, 0, 0});
            continue;
        } else if (r.state == 1) {
            r.front = done;
            r.state = 2;
            stack.push_back(Range{(r.lo + r.hi) / 2, r.hi, 0, 0, 0});
            continue;
        } else {
            r.back = done;
            const auto plane = static_cast<uint32_t>(plan.size() / 4);
            for (float v : {0.0f, 1.0f, 0.0f, 0.0f}) plan.push_back(FloatBits(v));
            done = add({0xB, plane, r.front, r.back});
            stack.pop_back();
        }
        // A finished range hands `done` to its parent, which resumes on the next round.
    }
    std::vector<uint32_t> leaves{done};
    const uint32_t root = leaves.empty() ? 0xFFFFFFFFu : leaves[0];
    std::vector<uint32_t> volumes;
    for (int k = 0; k < 16; ++k) {
        const float cx = static_cast<float>(cells) * static_cast<float>(k % 4 + 1) / 5;
        const float cy = static_cast<float>(cells) * static_cast<float>(k / 4 + 1) / 5;
        const float box[6][4] = {{1, 0, 0, -(cx + 1)}, {-1, 0, 0, cx - 1}, {0, 1, 0, -(cy + 1)},
                                 {0, -1, 0, cy - 1},   {0, 0, 1, -8},      {0, 0, -1, -8}};
        std::vector<uint32_t> planes;
        for (int p = 0; p < 6; ++p) {
            const auto plane = static_cast<uint32_t>(plan.size() / 4);
            for (float v : box[p]) plan.push_back(FloatBits(v));
            const uint32_t number = add({0x10, 1, static_cast<uint32_t>(p)});
            planes.push_back(add({6, plane, number}));
        }
        volumes.push_back(add({4, 6, planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]}));
    }
    std::vector<uint32_t> rootWords{4, static_cast<uint32_t>(volumes.size())};
    rootWords.insert(rootWords.end(), volumes.begin(), volumes.end());
    const auto collisionRoot = static_cast<uint32_t>(4 + 4 * prim.size());
    prim.insert(prim.end(), rootWords.begin(), rootWords.end());

    std::vector<unsigned char> out;
    Word(out, static_cast<uint32_t>(kTagBZM4));
    Word(out, 1);
    Word(out, 0);
    const auto section = [&](int32_t tag, const std::vector<uint32_t>& words) {
        Word(out, static_cast<uint32_t>(tag));
        Word(out, 0);
        Word(out, static_cast<uint32_t>(4 * words.size()));
        for (uint32_t w : words) Word(out, w);
    };
    section(kTagXYZS, xyzs);
    section(kTagPLAN, plan);
    Word(out, static_cast<uint32_t>(kTagSTRN));
    Word(out, 0);
    Word(out, static_cast<uint32_t>(strn.size()));
    out.insert(out.end(), strn.begin(), strn.end());
    while (out.size() % 4 != 0) out.push_back(0x20);
    std::vector<uint32_t> primWords{root};
    primWords.insert(primWords.end(), prim.begin(), prim.end());
    section(kTagPRIM, primWords);
    section(kTagHAND, {static_cast<uint32_t>(collisionId), collisionRoot});
    const auto size = static_cast<uint32_t>(out.size() - 12);
    for (int i = 0; i < 4; ++i) out[8 + static_cast<size_t>(i)] = static_cast<unsigned char>(size >> (8 * i));
    return out;
}

bool ReadBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(f);
    return true;
}

// The fastest of a few runs: the one least disturbed by the rest of the machine. The files of the run
// before are removed first, outside the timing: freeing a large file is the file system's work.
template <class Phase>
double Fastest(int runs, const std::vector<std::string>& outputs, Phase phase) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        for (const std::string& path : outputs) std::remove(path.c_str());
        const Clock::time_point start = Clock::now();
        phase();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

// One row: reading the file (bytes from disk, then LoadBzm), and each view from the file on disk to its
// files on disk, the reading included, as `bzmdump --obj` and `--svg` do it.
int Measure(const std::string& name, const std::string& path, const std::string& outDir) {
    std::vector<unsigned char> probe;
    if (!ReadBytes(path, probe)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 2;
    }
    BzmFile loaded = LoadBzm(path, probe);
    if (loaded.Fatal()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), loaded.problems.back().text.c_str());
        return 2;
    }
    const Level level = GatherLevel(loaded);
    const double read = Fastest(3, {}, [&] {
        std::vector<unsigned char> bytes;
        ReadBytes(path, bytes);
        BzmFile file = LoadBzm(path, std::move(bytes));
    });
    const std::vector<std::string> outputs{outDir + "/bench.obj", outDir + "/bench.mtl", outDir + "/bench.svg"};
    const auto view = [&](bool obj) {
        return Fastest(3, outputs, [&] {
            std::vector<unsigned char> bytes;
            ReadBytes(path, bytes);
            const BzmFile file = LoadBzm(path, std::move(bytes));
            const Level l = GatherLevel(file);
            std::vector<std::string> notes;
            ViewFiles files;
            if (obj) {
                ObjText text = ExportObj(file, l, "bench.mtl", notes);
                files.Add(outDir + "/bench.obj", std::move(text.obj));
                files.Add(outDir + "/bench.mtl", std::move(text.mtl));
            } else {
                files.Add(outDir + "/bench.svg", SvgPlan(file, l, PlanView::kTop, notes));
            }
            std::string error;
            if (!files.Commit(error)) std::fprintf(stderr, "%s\n", error.c_str());
        });
    };
    const double obj = view(true), svg = view(false);
    for (const std::string& path : outputs) std::remove(path.c_str());
    std::printf("%-22s %9zu %8.1f %8.3f %8.3f %8.3f %8.2f %8.2f\n", name.c_str(), level.polygons.size(),
                static_cast<double>(probe.size()) / 1e6, read, obj, svg, obj / read, svg / read);
    return 0;
}

}  // namespace

// views_bench DIR [FILE.bzm...]: a made-up 200000-triangle terrain (written to DIR), then each file given.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: views_bench DIR [FILE.bzm...]\n");
        return 64;
    }
    const std::string dir = argv[1];
    const std::string terrain = dir + "/terrain-200k.bzm";
    {
        ViewFiles files;
        const std::vector<unsigned char> bytes = MakeTerrain(200000);
        files.Add(terrain, std::string(bytes.begin(), bytes.end()));
        std::string error;
        if (!files.Commit(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    std::printf("%-22s %9s %8s %8s %8s %8s %8s %8s\n", "file", "polygons", "MB", "read s", "obj s", "svg s", "obj/read",
                "svg/read");
    int status = Measure("terrain-200k (made)", terrain, dir);
    for (int i = 2; i < argc; ++i) {
        const char* slash = std::strrchr(argv[i], '/');
        status |= Measure(slash ? slash + 1 : argv[i], argv[i], dir);
    }
    return status;
}
