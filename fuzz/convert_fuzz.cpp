// libFuzzer entry: arbitrary bytes as a scene through the whole conversion; the BZM written to memory must
// show the reader's checks no damage. Bytes that begin like glTF text ('{') go through the importer as glTF,
// like OBJ text (a line starting with one of its record letters or a comment) as OBJ, all others to the ASE
// parser.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ase/AseParser.h"
#include "convert/BzmWriter.h"
#include "convert/Conversion.h"
#include "core/RunContext.h"
#include "output/RecordIO.h"
#include "dump/BzmCheck.h"
#include "dump/BzmFile.h"
#include "import/SceneImport.h"

namespace {

// Writes `text` to a new file of the process's own, named with `suffix`; empty when that fails.
std::string scratchFile(const char* suffix, const std::string& text) {
    std::string path = "/tmp/convert_fuzz-XXXXXX";
    path += suffix;
    const int fd = ::mkstemps(path.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) return {};
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = ::close(fd) == 0 && done == text.size();
    if (!ok) std::remove(path.c_str());
    return ok ? path : std::string();
}

// The file as the converter would write it, empty when a write failed, none when the importer refused the
// scene (which ends a run before the conversion).
std::optional<std::vector<unsigned char>> convertInMemory(const std::string& text) {
    using namespace ase2bzm;
    ParsedScene parsed;
    const char first = text.empty() ? '\0' : text[0];
    if (first == '{' || first == 'v' || first == 'f' || first == 'o' || first == 'g' || first == '#' || first == 'l') {
        // Through a file, as the converter reads it: assimp's reader from memory takes other paths.
        const bool gltf = first == '{';
        const std::string path = scratchFile(gltf ? ".gltf" : ".obj", text);
        if (path.empty()) {
            std::fputs("convert_fuzz: cannot write a scratch file in /tmp\n", stderr);
            std::abort();
        }
        ImportResult imported = importScene(path, gltf ? SceneFormat::Gltf : SceneFormat::Obj, {});
        std::remove(path.c_str());
        if (!imported.ok) return std::nullopt;
        parsed = std::move(imported.parsed);
    } else {
        AseInput input(text);
        parsed = parseAse(input, kDefaultDisplayClass);
    }
    Conversion c = convertScene(std::move(parsed));
    MemorySink out;
    if (WriteBzm(out, &c.vertices, &c.planes, &c.strings, c.tree.get(), c.collisions.get()) < 0)
        return std::vector<unsigned char>{};
    return std::move(out.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No trace and no progress: the fuzzer's own output stays readable and every run is the same.
    ase2bzm::RunContext& context = ase2bzm::run();
    context.verbose = false;
    context.logFile = nullptr;
    context.out = nullptr;

    std::optional<std::vector<unsigned char>> converted =
        convertInMemory(std::string(reinterpret_cast<const char*>(data), size));
    if (!converted) return 0;
    std::vector<unsigned char> bytes = std::move(*converted);
    if (bytes.empty()) std::abort();  // a write to memory has no reason to fail
    ase2bzm::dump::BzmFile file = ase2bzm::dump::LoadBzm("converted.bzm", std::move(bytes));
    ase2bzm::dump::CheckBzm(file);
    // Warnings name what the scene itself held (a collision plane that is not finite is written as read);
    // only damage is the converter's fault.
    bool damaged = false;
    for (const auto& p : file.problems) {
        if (p.warning) continue;
        std::fprintf(stderr, "converted file: %s\n", p.text.c_str());
        damaged = true;
    }
    if (damaged) std::abort();
    return 0;
}
