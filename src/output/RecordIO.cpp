// Little-endian record output through a chunk buffer, and bounds-checked record input.
#include "output/RecordIO.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "core/GeomHelpers.h"

namespace ase2bzm {

// Output gathers in ByteWriter's buffer and passes through Hand to a sink, or stays in the growing
// buffer when there is none. The first failed hand-over is remembered, so a caller can write on
// and check once, after the Flush that sends the last partial chunk. ByteReader likewise keeps its
// first error, after which reads yield 0 and leave the position alone.
bool MemorySink::Put(const unsigned char* data, size_t size) {
    bytes.insert(bytes.end(), data, data + size);
    return true;
}

bool DescriptorSink::Put(const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write that takes nothing would be tried for ever; the file can take no more.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        // A short write took only the first n bytes; the loop goes on with the rest.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

ByteWriter::ByteWriter(ByteSink* sink, size_t chunk) : sink_(sink), data_(chunk), room_(chunk) {}

void ByteWriter::Hand(const unsigned char* data, size_t size) {
    handed_ += static_cast<int64_t>(size);
    // After a failure nothing more can follow in order: the bytes are counted and dropped.
    if (error_ != 0 || size == 0) return;
    // Cleared so that a sink failing without setting errno is recorded as EIO, not as some older
    // error.
    errno = 0;
    if (!sink_->Put(data, size)) error_ = errno != 0 ? errno : EIO;
}

// With a sink, emptying the buffer normally suffices, and it grows only if the chunk is smaller
// than the request. Without one it at least doubles, keeping the held bytes.
void ByteWriter::MakeRoom(size_t size) {
    if (sink_ != nullptr) {
        Hand(data_.data(), used_);
        used_ = 0;
        if (room_ >= size) return;
    }
    room_ = std::max(room_ * 2, used_ + size);
    data_.resize(room_);
}

void ByteWriter::Append(const unsigned char* data, size_t size) {
    if (sink_ != nullptr && size >= room_) {
        // The held bytes were put earlier, so they must reach the sink first.
        Hand(data_.data(), used_);
        used_ = 0;
        Hand(data, size);
        return;
    }
    if (room_ - used_ < size) MakeRoom(size);
    if (size > 0) std::memcpy(data_.data() + used_, data, size);
    used_ += size;
}

bool ByteWriter::Flush() {
    if (sink_ != nullptr) {
        Hand(data_.data(), used_);
        used_ = 0;
    }
    return Ok();
}

void WriteFloat(ByteWriter& out, double value) { out.PutWord(std::bit_cast<uint32_t>(roundToFloat(value))); }

// The end itself is a valid position, though a read there fails.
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
    // Bytes are widened to unsigned before shifting, so a top byte of 0x80 or more never shifts
    // into a sign bit.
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
    // One flag per byte offset, set up at the first record and again after ResetRecords. Only a
    // record's starting offset is marked, not the bytes it spans.
    if (visited_.size() != bytes_.size()) visited_.assign(bytes_.size(), false);
    if (visited_[position]) {
        Fail("record at file offset " + std::to_string(position) + " is referred to twice (a cycle or a shared child)");
        return false;
    }
    visited_[position] = true;
    return true;
}

int32_t ReadInt(ByteReader& file) { return file.ReadWord(); }
float ReadFloat(ByteReader& file) { return file.ReadWordAsFloat(); }

}  // namespace ase2bzm
