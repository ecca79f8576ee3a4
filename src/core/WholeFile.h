// Whole-file reads: everything a stream or a named file holds, appended to a byte string or vector.
#pragma once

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
    const bool ok = readRest(file, bytes);
    const int readErrno = errno;
    std::fclose(file);
    errno = readErrno;
    return ok;
}

}  // namespace ase2bzm
