// Little-endian scalar record output and bounds-checked record input.
#include "output/RecordIO.h"

#include <cstddef>
#include <cstring>

#include "core/GeomHelpers.h"

namespace ase2bzm {

// A BZM stream is written by one thread only, in millions of four-byte pieces: they skip stdio's lock,
// which cost more than the copy, and a library call each. While the stream's buffer has room for the word it
// is stored there at once, as putc_unlocked does a byte (glibc's FILE shows its buffer pointers, and its own
// inline putc uses them); otherwise it goes byte by byte through putc_unlocked. Errors still set the
// stream's error flag.
int WriteInt(std::FILE* file, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                                    static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>(v >> 24)};
#if defined(__GLIBC__)
    if (file->_IO_write_end - file->_IO_write_ptr >= static_cast<std::ptrdiff_t>(sizeof bytes)) {
        std::memcpy(file->_IO_write_ptr, bytes, sizeof bytes);
        file->_IO_write_ptr += sizeof bytes;
        return 1;
    }
#endif
    bool ok = true;
    for (const unsigned char byte : bytes) ok = putc_unlocked(byte, file) != EOF && ok;
    return ok ? 1 : 0;
}

int WriteByte(std::FILE* file, int32_t value) {
    return fputc_unlocked(static_cast<unsigned char>(value & 0xFF), file) == EOF ? 0 : 1;
}

int WriteFloat(std::FILE* file, double value) {
    float f = roundToFloat(value);
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    return WriteInt(file, bits);
}

bool ByteReader::Seek(int64_t position) {
    if (position < 0 || position > Size()) {
        Fail("seek to " + std::to_string(position) + " outside the file of " + std::to_string(Size()) + " bytes");
        return false;
    }
    pos_ = position;
    return true;
}

int32_t ByteReader::ReadWord() {
    if (!Ok()) return 0;
    if (!Fits(pos_, 4)) {
        Fail("read of 4 bytes at " + std::to_string(pos_) + " past the end of the file (" + std::to_string(Size()) +
             " bytes)");
        return 0;
    }
    uint32_t v = static_cast<uint32_t>(bytes_[pos_]) | (static_cast<uint32_t>(bytes_[pos_ + 1]) << 8) |
                 (static_cast<uint32_t>(bytes_[pos_ + 2]) << 16) | (static_cast<uint32_t>(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return static_cast<int32_t>(v);
}

float ByteReader::ReadWordAsFloat() {
    int32_t bits = ReadWord();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

unsigned char ByteReader::ReadRawByte() {
    if (!Ok()) return 0;
    if (!Fits(pos_, 1)) {
        Fail("read past the end of the file at " + std::to_string(pos_));
        return 0;
    }
    return bytes_[pos_++];
}

bool ByteReader::EnterRecord(int64_t position) {
    if (!Ok()) return false;
    if (position < 0 || position >= Size()) {
        Fail("record at " + std::to_string(position) + " lies outside the file");
        return false;
    }
    if (visited_.size() != bytes_.size()) visited_.assign(bytes_.size(), false);
    if (visited_[position]) {
        Fail("record at file offset " + std::to_string(position) +
             " is referred to twice (a cycle or a shared child)");
        return false;
    }
    visited_[position] = true;
    return true;
}

int32_t ReadInt(ByteReader& file) { return file.ReadWord(); }
float ReadFloat(ByteReader& file) { return file.ReadWordAsFloat(); }

}  // namespace ase2bzm
