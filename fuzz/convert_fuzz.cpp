// libFuzzer entry: arbitrary bytes as an ASE scene through the whole conversion; the BZM written to memory
// must pass every check of the reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ase/AseParser.h"
#include "convert/Conversion.h"
#include "core/RunContext.h"
#include "driver/BzmWriter.h"
#include "dump/BzmCheck.h"
#include "dump/BzmFile.h"

namespace {

// A seekable stream over a byte vector: the writer seeks back for its fix-ups, which a plain memory
// stream would take as the end of the file.
class MemoryFile {
public:
    MemoryFile() {
        const cookie_io_functions_t io{nullptr, &MemoryFile::write, &MemoryFile::seek, nullptr};
        file_ = fopencookie(this, "w", io);
    }
    ~MemoryFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::FILE* stream() const { return file_; }
    // Flushes and closes the stream; the bytes, or empty when anything failed.
    std::vector<unsigned char> close() {
        const bool ok = file_ != nullptr && std::fclose(file_) == 0;
        file_ = nullptr;
        return ok ? std::move(bytes_) : std::vector<unsigned char>();
    }

private:
    static ssize_t write(void* cookie, const char* data, size_t size) {
        auto* self = static_cast<MemoryFile*>(cookie);
        if (self->bytes_.size() < self->at_ + size) self->bytes_.resize(self->at_ + size);
        std::memcpy(self->bytes_.data() + self->at_, data, size);
        self->at_ += size;
        return static_cast<ssize_t>(size);
    }
    static int seek(void* cookie, off64_t* offset, int whence) {
        auto* self = static_cast<MemoryFile*>(cookie);
        const off64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<off64_t>(self->at_)
                                                  : static_cast<off64_t>(self->bytes_.size());
        if (base + *offset < 0) return -1;
        self->at_ = static_cast<size_t>(base + *offset);
        *offset = base + *offset;
        return 0;
    }

    std::FILE* file_ = nullptr;
    std::vector<unsigned char> bytes_;
    size_t at_ = 0;
};

// The file as the converter would write it, or empty when a write failed.
std::vector<unsigned char> convertInMemory(const std::string& text) {
    using namespace ase2bzm;
    ParsedScene parsed;
    {
        AseInput input(text);
        parsed = parseAse(input, kDefaultDisplayClass);
    }
    Conversion c = convertScene(std::move(parsed));
    MemoryFile out;
    if (out.stream() == nullptr) return {};
    const bool ok = WriteBzm(out.stream(), &c.vertices, &c.planes, &c.strings, c.tree.get(), c.collisions.get());
    std::vector<unsigned char> bytes = out.close();
    if (!ok) bytes.clear();
    return bytes;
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
