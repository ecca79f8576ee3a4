// libFuzzer entry: arbitrary bytes as an ASE scene through the whole conversion; the BZM written to memory
// must pass every check of the reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ase/AseParser.h"
#include "convert/BzmWriter.h"
#include "convert/Conversion.h"
#include "core/RunContext.h"
#include "output/RecordIO.h"
#include "dump/BzmCheck.h"
#include "dump/BzmFile.h"

namespace {

// The file as the converter would write it, or empty when a write failed.
std::vector<unsigned char> convertInMemory(const std::string& text) {
    using namespace ase2bzm;
    ParsedScene parsed;
    {
        AseInput input(text);
        parsed = parseAse(input, kDefaultDisplayClass);
    }
    Conversion c = convertScene(std::move(parsed));
    MemorySink out;
    if (WriteBzm(out, &c.vertices, &c.planes, &c.strings, c.tree.get(), c.collisions.get()) < 0) return {};
    return std::move(out.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No trace and no progress: the fuzzer's own output stays readable and every run is the same.
    ase2bzm::RunContext& context = ase2bzm::run();
    context.verbose = false;
    context.logFile = nullptr;
    context.out = nullptr;

    std::vector<unsigned char> bytes = convertInMemory(std::string(reinterpret_cast<const char*>(data), size));
    if (bytes.empty()) std::abort();  // a write to memory has no reason to fail
    ase2bzm::dump::BzmFile file = ase2bzm::dump::LoadBzm("converted.bzm", std::move(bytes));
    ase2bzm::dump::CheckBzm(file);
    if (!file.problems.empty()) {
        for (const auto& p : file.problems) std::fprintf(stderr, "converted file: %s\n", p.text.c_str());
        std::abort();
    }
    return 0;
}
