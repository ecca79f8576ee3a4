// Little-endian scalar record output and bounds-checked record input, plus the section tags.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ase2bzm {

constexpr int32_t MakeTag(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

constexpr int32_t kTagBZM4 = MakeTag('B', 'Z', 'M', '4');
constexpr int32_t kTagXYZS = MakeTag('X', 'Y', 'Z', 'S');
constexpr int32_t kTagPLAN = MakeTag('P', 'L', 'A', 'N');
constexpr int32_t kTagNORM = MakeTag('N', 'O', 'R', 'M');
constexpr int32_t kTagSTRN = MakeTag('S', 'T', 'R', 'N');
constexpr int32_t kTagPRIM = MakeTag('P', 'R', 'I', 'M');
constexpr int32_t kTagHAND = MakeTag('H', 'A', 'N', 'D');

// HAND's data is two words: the string id of "collision" and the PRIM offset of the collision subtree's root.
constexpr int32_t kHandDataSize = 8;

// Each returns the number of items written, which no caller needs: write errors surface
// through ferror on the stream. No other thread may use the stream meanwhile.
int WriteInt(std::FILE* file, int32_t value);
int WriteByte(std::FILE* file, int32_t value);
int WriteFloat(std::FILE* file, double value);

// A BZM file held in memory. Every read is bounds-checked: reading past the end, or seeking
// outside the data, marks the reader failed, yields 0 and keeps the first error text.
// Readers of node records also use it to refuse cycles and shared children.
class ByteReader {
public:
    explicit ByteReader(std::vector<unsigned char> data) : bytes_(std::move(data)) {}

    int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }
    int64_t Position() const { return pos_; }
    bool Seek(int64_t position);
    bool Fits(int64_t position, int64_t length) const {
        return position >= 0 && length >= 0 && position <= Size() && length <= Size() - position;
    }
    int32_t ReadWord();
    float ReadWordAsFloat();
    unsigned char ReadRawByte();

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    void Fail(const std::string& message) {
        if (error_.empty()) error_ = message;
    }

    // Node record guard: a record may be entered once per read, so reading is linear in the size.
    bool EnterRecord(int64_t position);
    void ResetRecords() { visited_.clear(); }
    // Node readers name unknown type codes on the run's output unless the caller has already done so.
    bool reportUnknownTypes = true;

    const std::vector<unsigned char>& Bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
    int64_t pos_ = 0;
    std::string error_;
    std::vector<bool> visited_;
};

int32_t ReadInt(ByteReader& file);
float ReadFloat(ByteReader& file);

}  // namespace ase2bzm
