// Test helpers: the bytes a writer puts into a temporary file, and expected records built from words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace ase2bzm::test {

using Bytes = std::vector<unsigned char>;

// Runs `write` on a fresh temporary file and returns everything it wrote.
template <class Fn>
Bytes bytesWritten(Fn&& write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::fflush(f);
    std::rewind(f);
    Bytes bytes;
    int ch;
    while ((ch = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(ch));
    std::fclose(f);
    return bytes;
}

// The bit pattern of a float, so that expected records can mix integer and float words.
inline uint32_t fw(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Expected words, given as signed or unsigned numbers (negatives as their two's complement).
inline std::vector<uint32_t> W(std::initializer_list<int64_t> words) {
    std::vector<uint32_t> out;
    for (int64_t w : words) out.push_back(static_cast<uint32_t>(w));
    return out;
}

// The little-endian words of `bytes` from byte `from` on; a trailing partial word is kept as
// the marker 0xDEADBEEF so that a length error cannot pass as a match.
inline std::vector<uint32_t> wordsOf(const Bytes& bytes, size_t from = 0) {
    std::vector<uint32_t> out;
    for (size_t i = from; i < bytes.size(); i += 4) {
        if (i + 4 > bytes.size()) {
            out.push_back(0xDEADBEEFu);
            break;
        }
        out.push_back(static_cast<uint32_t>(bytes[i]) | (static_cast<uint32_t>(bytes[i + 1]) << 8) |
                      (static_cast<uint32_t>(bytes[i + 2]) << 16) | (static_cast<uint32_t>(bytes[i + 3]) << 24));
    }
    return out;
}

inline std::string hexOf(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

}  // namespace ase2bzm::test
