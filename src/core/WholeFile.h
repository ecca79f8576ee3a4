// Whole-file reads: everything a stream or a named file holds, appended to a byte string or vector.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace ase2bzm {

// Appends what is left in `file` to `bytes` (a std::string or std::vector of bytes); false on a read
// error, with errno telling which.
template <class Bytes>
bool readRest(std::FILE* file, Bytes& bytes) {
    unsigned char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    return std::ferror(file) == 0;
}

// Appends the whole file at `path` to `bytes`; false when it cannot be opened or read (a directory
// cannot be read), with errno telling why.
template <class Bytes>
bool readWholeFile(const char* path, Bytes& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    // Room for a regular file at once: growing by doubling would write the text several times over, into
    // fresh memory each time. The size is only a hint; a file that changes meanwhile is still read whole.
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        bytes.reserve(bytes.size() + static_cast<size_t>(status.st_size));
    const bool ok = readRest(file, bytes);
    const int readErrno = errno;
    std::fclose(file);
    errno = readErrno;
    return ok;
}

}  // namespace ase2bzm
