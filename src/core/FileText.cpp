// Reading an input file whole: a regular file into a populated anonymous mapping, anything else by stdio.
#include "core/FileText.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/WholeFile.h"

namespace ase2bzm {

namespace {
// Reads until `size` bytes are in or the file ends; the count read, or -1 on a read error.
ssize_t readUpTo(int fd, char* to, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}
}  // namespace

bool FileText::load(const char* path) {
    release();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<size_t>(status.st_size);
        void* room = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (room != MAP_FAILED) {
            char* bytes = static_cast<char*>(room);
            const ssize_t got = readUpTo(fileno(file), bytes, size);
            char more = 0;
            const ssize_t extra = got == static_cast<ssize_t>(size) ? readUpTo(fileno(file), &more, 1) : 0;
            if (got < 0 || extra < 0) {
                const int readErrno = errno;
                munmap(room, size);
                std::fclose(file);
                errno = readErrno;
                return false;
            }
            if (extra == 0) {
                // A file cut short meanwhile holds what was read.
                mapped_ = bytes;
                mappedSize_ = static_cast<size_t>(got);
                mappedRoom_ = size;
                std::fclose(file);
                return true;
            }
            // The file grew while it was read: the rest goes the stdio way, after what is here.
            read_.reserve(size + 1);
            read_.assign(bytes, size);
            read_.push_back(more);
            munmap(room, size);
        }
    }
    const bool ok = readRest(file, read_);
    const int readErrno = errno;
    std::fclose(file);
    if (!ok) read_.clear();
    errno = readErrno;
    return ok;
}

void FileText::release() {
    if (mapped_ != nullptr) munmap(mapped_, mappedRoom_);
    mapped_ = nullptr;
    mappedSize_ = 0;
    mappedRoom_ = 0;
    read_ = std::string();
}

}  // namespace ase2bzm
