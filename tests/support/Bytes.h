// Test helpers for bytes: float bit patterns, little-endian words in and out of buffers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace ase2bzm::test {

using Bytes = std::vector<unsigned char>;

// The bit pattern of a float, so that expected records can mix integer and float words.
inline uint32_t fw(float value) { return std::bit_cast<uint32_t>(value); }

// Expected words, given as signed or unsigned numbers (negatives as their two's complement).
inline std::vector<uint32_t> W(std::initializer_list<int64_t> words) {
    std::vector<uint32_t> out;
    for (int64_t w : words) out.push_back(static_cast<uint32_t>(w));
    return out;
}

// The following work on any byte buffer: a Bytes vector or a std::string holding file contents.

template <class Buffer>
void appendWord(Buffer& out, uint32_t word) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<typename Buffer::value_type>((word >> (8 * k)) & 0xFF));
}

template <class Buffer>
void patchWord(Buffer& bytes, size_t at, uint32_t word) {
    for (size_t k = 0; k < 4; ++k)
        bytes.at(at + k) = static_cast<typename Buffer::value_type>((word >> (8 * k)) & 0xFF);
}

// The little-endian word at byte `at`; the caller keeps `at + 4` within the buffer.
template <class Buffer>
uint32_t wordAt(const Buffer& bytes, size_t at) {
    uint32_t word = 0;
    for (size_t k = 4; k-- > 0;) word = (word << 8) | static_cast<unsigned char>(bytes.at(at + k));
    return word;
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
        out.push_back(wordAt(bytes, i));
    }
    return out;
}

inline Bytes bytesOfWords(const std::vector<uint32_t>& words) {
    Bytes bytes;
    for (uint32_t w : words) appendWord(bytes, w);
    return bytes;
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
