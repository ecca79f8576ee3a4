// Little-endian record output to memory, files and pipes, bounds-checked record input, and the section tags.
#pragma once

#include <cstdint>
#include <cstddef>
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

// Where formatted bytes go: a file, a pipe, memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all `size` bytes, in order after those before; false with errno set when they could not all go.
    virtual bool Put(const unsigned char* data, size_t size) = 0;
};

// Keeps every byte it is given.
class MemorySink : public ByteSink {
public:
    bool Put(const unsigned char* data, size_t size) override;
    std::vector<unsigned char> bytes;
};

// Writes to an open file descriptor, resuming after short and interrupted writes; it never seeks, so a pipe
// takes the same bytes as a file. The descriptor stays the caller's.
class DescriptorSink : public ByteSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    bool Put(const unsigned char* data, size_t size) override;

private:
    int fd_;
};

// Records formatted into memory, little-endian whatever the machine. With a sink the bytes go on to it a chunk
// at a time and what is held stays small; without one they stay here and the buffer grows. One thread at a time.
class ByteWriter {
public:
    // What is held before it goes to the sink: 16 pages, few enough that their first-use faults cost less than
    // the write calls a larger chunk would save.
    static constexpr size_t kChunkBytes = size_t{64} << 10;

    explicit ByteWriter(ByteSink* sink = nullptr, size_t chunk = kChunkBytes);

    void PutWord(uint32_t value) {
        if (room_ - used_ < 4) [[unlikely]]
            MakeRoom(4);
        unsigned char* at = data_.data() + used_;
        at[0] = static_cast<unsigned char>(value);
        at[1] = static_cast<unsigned char>(value >> 8);
        at[2] = static_cast<unsigned char>(value >> 16);
        at[3] = static_cast<unsigned char>(value >> 24);
        used_ += 4;
    }
    void PutByte(unsigned char value) {
        if (room_ == used_) [[unlikely]]
            MakeRoom(1);
        data_[used_++] = value;
    }
    // Bytes formatted elsewhere; a chunk or more of them goes to the sink in one piece, without a copy.
    void Append(const unsigned char* data, size_t size);
    // Hands what is held to the sink; without a sink it stays held. False once any hand-over failed.
    bool Flush();

    bool Ok() const { return error_ == 0; }
    // The errno of the first failed hand-over.
    int Error() const { return error_; }
    // Every byte put so far, held or handed over.
    int64_t Written() const { return handed_ + static_cast<int64_t>(used_); }
    // The bytes held (all of them without a sink).
    const unsigned char* Data() const { return data_.data(); }
    size_t Size() const { return used_; }

private:
    void MakeRoom(size_t size);
    void Hand(const unsigned char* data, size_t size);

    ByteSink* sink_;
    std::vector<unsigned char> data_;  // its size is the room; bytes [0, used_) are held
    size_t room_ = 0;
    size_t used_ = 0;
    int64_t handed_ = 0;
    int error_ = 0;
};

inline void WriteInt(ByteWriter& out, int32_t value) { out.PutWord(static_cast<uint32_t>(value)); }
inline void WriteByte(ByteWriter& out, int32_t value) { out.PutByte(static_cast<unsigned char>(value & 0xFF)); }
// The nearest single-precision value, as the file holds them.
void WriteFloat(ByteWriter& out, double value);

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
