// The conversion run: open the log and the input, parse, build, convert, pool, write.
#include "driver/Converter.h"

#include <cstdio>
#include <memory>
#include <string>

#include "ase/AseParser.h"
#include "bsp/BSPNode.h"
#include "core/RunContext.h"
#include "driver/BzmWriter.h"
#include "geometry/PolyList.h"
#include "nodes/Node.h"
#include "output/Coll.h"
#include "output/GStringList.h"
#include "output/Lines.h"
#include "output/ZertexList.h"
#include "scene/Cupboard.h"
#include "scene/Scene.h"

namespace ase2bzm {

namespace {

constexpr size_t kStreamBuffer = 1 << 20;

// Reads the whole input; a directory or a read error fails like a file that cannot be opened.
bool readInput(const char* path, std::string& text) {
    std::FILE* in = std::fopen(path, "rt");
    if (in == nullptr) return false;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    bool ok = std::ferror(in) == 0;
    std::fclose(in);
    return ok;
}

// Stream buffers of static storage: streams still open at exit are flushed after every
// destructor has run, so the buffers must never be destroyed.
struct StreamBuffers {
    char log[kStreamBuffer];
    char out[kStreamBuffer];
    char bzm[kStreamBuffer];
};

int convert(const char* inputPath, const char* outputPath, StreamBuffers& buffers) {
    RunContext& r = run();
    r.logFile = std::fopen("zorvexout.txt", "wb+");
    if (r.logFile == nullptr) {
        std::printf("could not open output file 'zorvexout.txt'\n");
        return -1;
    }
    std::setvbuf(r.logFile, buffers.log, _IOFBF, kStreamBuffer);
    std::string text;
    if (!readInput(inputPath, text)) {
        std::printf("Error opening file: '%s'\n", inputPath);
        return -2;
    }
    ParsedScene parsed;
    {
        AseInput input(std::move(text));  // the text is not needed past the parse
        parsed = parseAse(input, /*displayClass=*/3);
    }

    auto root = std::make_unique<BSPNode>();
    if (!parsed.polyList) return 0;
    root->polys.reset();
    // The root takes the parsed polygons themselves: a copy would carry the same values.
    for (auto& p : parsed.polyList->polys)
        if (p) root->polys.add(std::move(p), parsed.cupboard.get());
    parsed.polyList.reset();
    parsed.scene.reset();
    root->build(-1, -1, -1, -1, parsed.cupboard.get());
    parsed.cupboard->reduceTextureNames();

    ZertexList vertices;
    ZertexList planes;
    GStringList strings;
    std::unique_ptr<Node> tree = root->toNodes(&vertices, &planes, &strings, parsed.cupboard.get());
    parsed.lineList->AddVertices(&vertices);
    // Without a node tree there is nothing to route the lines through.
    if (tree) tree->InsertLines(parsed.lineList.get(), &planes, &vertices);
    if (parsed.collisions->Count() > 0) parsed.collisions->AddPlanes(&planes);
    for (const std::string& line : parsed.leftOut.lines()) std::fprintf(stderr, "ase2bzm: warning: %s\n", line.c_str());

    std::FILE* out = std::fopen(outputPath, "wb+");
    if (out == nullptr) {
        std::printf("Error when opening '%s' for output.", outputPath);
        return -3;
    }
    std::setvbuf(out, buffers.bzm, _IOFBF, kStreamBuffer);
    bool ok = WriteBzm(out, &vertices, &planes, &strings, tree.get(), parsed.collisions.get());
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::printf("Error when writing '%s'.\n", outputPath);
        return -3;
    }
    std::fclose(r.logFile);
    r.logFile = nullptr;
    return 0;
}

}  // namespace

int runConverter(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: ase2bzm INPUT.ase OUTPUT.bzm\n", stderr);
        return 1;
    }
    static StreamBuffers buffers;
    std::setvbuf(stdout, buffers.out, _IOFBF, kStreamBuffer);
    run().out = stdout;
    int code = convert(argv[1], argv[2], buffers);
    std::fflush(stdout);
    return code;
}

}  // namespace ase2bzm
