// Mapping a regular input file, with the whole read as the fall-back.
#include "core/FileText.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "core/WholeFile.h"

namespace ase2bzm {

bool FileText::load(const char* path) {
    release();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<size_t>(status.st_size);
        // Populated at once: the parse reads every page, and one call maps them all in fewer faults.
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fileno(file), 0);
        if (map != MAP_FAILED) {
            mapped_ = static_cast<const char*>(map);
            mappedSize_ = size;
            std::fclose(file);
            return true;
        }
        read_.reserve(size);
    }
    const bool ok = readRest(file, read_);
    const int readErrno = errno;
    std::fclose(file);
    if (!ok) read_.clear();
    errno = readErrno;
    return ok;
}

void FileText::release() {
    if (mapped_ != nullptr) munmap(const_cast<char*>(mapped_), mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
    read_ = std::string();
}

}  // namespace ase2bzm
