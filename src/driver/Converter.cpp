// The conversion run: open the log and the input, parse, convert, report what was left out, write.
#include "driver/Converter.h"

#include <cstdio>
#include <string>

#include "ase/AseParser.h"
#include "convert/Conversion.h"
#include "core/RunContext.h"
#include "core/WholeFile.h"
#include "driver/BzmWriter.h"

namespace ase2bzm {

namespace {

constexpr size_t kStreamBuffer = 1 << 20;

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
    // A directory or a read error fails like a file that cannot be opened.
    if (!readWholeFile(inputPath, text)) {
        std::printf("Error opening file: '%s'\n", inputPath);
        return -2;
    }
    ParsedScene parsed;
    {
        AseInput input(std::move(text));  // the text is not needed past the parse
        parsed = parseAse(input, kDefaultDisplayClass);
    }
    Conversion c = convertScene(std::move(parsed));
    for (const std::string& line : c.leftOut.lines()) std::fprintf(stderr, "ase2bzm: warning: %s\n", line.c_str());

    std::FILE* out = std::fopen(outputPath, "wb+");
    if (out == nullptr) {
        std::printf("Error when opening '%s' for output.", outputPath);
        return -3;
    }
    std::setvbuf(out, buffers.bzm, _IOFBF, kStreamBuffer);
    bool ok = WriteBzm(out, &c.vertices, &c.planes, &c.strings, c.tree.get(), c.collisions.get());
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
