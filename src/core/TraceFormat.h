// Trace line assembly with fixed-point and decimal fields that give printf's exact bytes, without printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace ase2bzm {

// Field limits of formatFixed and formatInt. Within them a field never needs more than
// kMaxFieldBytes bytes: "%.9f" of -DBL_MAX is 320 characters.
constexpr int kMaxTraceWidth = 64;
constexpr int kMaxTracePrecision = 9;
constexpr size_t kMaxFieldBytes = 384;

// Writes exactly what snprintf(out, kMaxFieldBytes, "%*.*f", width, precision, value) would put
// in front of its terminating zero and returns that length; the room behind it may be overwritten.
// Preconditions: `out` has room for kMaxFieldBytes bytes, 0 <= width <= kMaxTraceWidth and
// 0 <= precision <= kMaxTracePrecision (values outside are clamped into these ranges).
// Floats widened to double take an exact integer path (rounding half to even on the binary
// value, as printf does in the default rounding mode); any other double, and any value whose
// magnitude times 10^precision reaches 2^64, is handed to snprintf itself.
size_t formatFixed(char* out, double value, int width, int precision);

// Writes exactly what "%*d" gives for `value` and `width`; same room and width rules as above.
size_t formatInt(char* out, int32_t value, int width);

// One trace line, assembled field by field and handed to a stream in one write.
// Short lines stay in the object itself; a longer one moves to the heap and keeps growing, so
// no text is ever cut off.
//
// The corner dump
//     "    (%8.3f, %8.3f, %8.3f) tx(%8.5f, %8.5f), (%8.6f, %8.6f, %8.6f)\n"
// becomes
//     TraceLine line;
//     line.appendText("    (").appendFixed(x, 8, 3).appendText(", ").appendFixed(y, 8, 3)
//         .appendText(", ").appendFixed(z, 8, 3).appendText(") tx(").appendFixed(u, 8, 5)
//         .appendText(", ").appendFixed(v, 8, 5).appendText("), (").appendFixed(r, 8, 6)
//         .appendText(", ").appendFixed(g, 8, 6).appendText(", ").appendFixed(b, 8, 6)
//         .appendText(")\n");
//     line.write(run().logFile);
// ("%f" is appendFixed(v, 0, 6) and "%5d" is appendInt(i, 5).) The caller keeps its own check
// of the verbose flag and of a missing stream, as the formatting costs time even when unused.
class TraceLine {
public:
    // User-provided, so that value-initialising a line (as a vector of lines does) leaves the inline
    // buffer unwritten: zeroing a kilobyte per line cost more than the formatting in small BSP nodes.
    TraceLine() {}
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;

    // Inline so that a literal's length and copy are settled at the call; long texts go the general way.
    TraceLine& appendText(std::string_view text) {
        if (text.size() <= kShortText && text.size() <= capacity_ - size_) {
            if (!text.empty()) std::memcpy(data_ + size_, text.data(), text.size());
            size_ += text.size();
            return *this;
        }
        return appendBytes(text.data(), text.size());
    }
    TraceLine& appendFixed(double value, int width, int precision);
    TraceLine& appendInt(int32_t value, int width = 0);
    // "%08X": eight upper-case hex digits.
    TraceLine& appendHex8(uint32_t value);

    std::string_view view() const { return {data(), size_}; }
    size_t size() const { return size_; }
    // Keeps the room the line has grown to, so that a buffer reused for many lines grows once.
    void clear() { size_ = 0; }
    // Writes the line to `file` (nothing when it is null) and empties it for reuse.
    // Returns false when the stream took fewer bytes than the line holds.
    bool write(std::FILE* file);

private:
    static constexpr size_t kInlineBytes = 1024;
    static constexpr size_t kShortText = 64;

    const char* data() const { return data_; }
    TraceLine& appendBytes(const char* bytes, size_t count);
    // Room for `bytes` more after the current end; commit() then claims what was used.
    char* room(size_t bytes);
    void commit(size_t bytes);

    char inline_[kInlineBytes];
    // The text is at data_: the inline buffer, or once the line outgrows it the heap block, which
    // then holds all of it. Bytes past size_ are never initialised: a long dump grows by a field
    // at a time, and zeroing each new stretch cost as much as formatting it. The line is neither
    // copied nor moved, so data_ may point into the object itself.
    char* data_ = inline_;
    size_t capacity_ = kInlineBytes;
    size_t size_ = 0;
    std::unique_ptr<char[]> heap_;
};

}  // namespace ase2bzm
