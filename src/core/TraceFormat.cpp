// Trace field formatting: exact integer rounding for widened floats, snprintf for everything else.
#include "core/TraceFormat.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace ase2bzm {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint32_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
constexpr double kTwoTo64 = 18446744073709551616.0;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr uint64_t kPow10Wide[] = {1ull,
                                   10ull,
                                   100ull,
                                   1000ull,
                                   10000ull,
                                   100000ull,
                                   1000000ull,
                                   10000000ull,
                                   100000000ull,
                                   1000000000ull,
                                   10000000000ull,
                                   100000000000ull,
                                   1000000000000ull,
                                   10000000000000ull,
                                   100000000000000ull,
                                   1000000000000000ull,
                                   10000000000000000ull,
                                   100000000000000000ull,
                                   1000000000000000000ull,
                                   10000000000000000000ull};

int digitCount(uint64_t n) {
    int digits = 1;
    while (digits < 20 && n >= kPow10Wide[digits]) ++digits;
    return digits;
}

// Exactly `count` digits of n (n < 10^count), zero-padded, ending just before `end`.
template <class Unsigned>
void digitsBackward(char* end, Unsigned n, int count) {
    for (; count >= 2; count -= 2) {
        const Unsigned pair = n % 100;
        n /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * pair, 2);
    }
    if (count == 1) *--end = static_cast<char>('0' + n);
}

// Spaces that right-align a body of `length` in `width`, as printf pads without flags; returns
// where the body starts. One fixed-size block of spaces compiles to a few vector stores where an
// exact length would call the library; the bytes past the field lie in the caller's room.
char* padField(char* out, size_t length, int width) {
    static_assert(kMaxTraceWidth <= kMaxFieldBytes);
    std::memset(out, ' ', kMaxTraceWidth);
    return out + (std::max(length, static_cast<size_t>(width)) - length);
}

// The body is written in place, front to back: building it elsewhere and copying it over
// reloads freshly stored bytes, which stalls on store forwarding. The precision is a template
// argument so that splitting off the fraction is a multiplication, not a hardware division that
// took a quarter of the field's time, and the fraction's digit loop unrolls.
template <int Precision, class Unsigned>
size_t writeFixed(char* out, bool negative, Unsigned scaled, int width) {
    constexpr Unsigned unit = static_cast<Unsigned>(kPow10Int[Precision]);
    const Unsigned whole = scaled / unit;
    const int wholeDigits = digitCount(whole);
    const size_t length = (negative ? 1 : 0) + static_cast<size_t>(wholeDigits) +
                          (Precision > 0 ? static_cast<size_t>(Precision) + 1 : 0);
    char* p = padField(out, length, width);
    if (negative) *p++ = '-';
    p += wholeDigits;
    digitsBackward(p, whole, wholeDigits);
    if constexpr (Precision > 0) {
        *p++ = '.';
        digitsBackward(p + Precision, scaled - whole * unit, Precision);
    }
    return static_cast<size_t>(p + Precision - out);
}

template <class Unsigned>
size_t writeFixed(char* out, bool negative, Unsigned scaled, int precision, int width) {
    static_assert(kMaxTracePrecision == 9, "one case per precision");
    switch (precision) {
        case 0: return writeFixed<0>(out, negative, scaled, width);
        case 1: return writeFixed<1>(out, negative, scaled, width);
        case 2: return writeFixed<2>(out, negative, scaled, width);
        case 3: return writeFixed<3>(out, negative, scaled, width);
        case 4: return writeFixed<4>(out, negative, scaled, width);
        case 5: return writeFixed<5>(out, negative, scaled, width);
        case 6: return writeFixed<6>(out, negative, scaled, width);
        case 7: return writeFixed<7>(out, negative, scaled, width);
        case 8: return writeFixed<8>(out, negative, scaled, width);
        default: return writeFixed<9>(out, negative, scaled, width);
    }
}

size_t writeWord(char* out, bool negative, const char* word, int width) {
    const size_t length = (negative ? 1 : 0) + 3;
    char* p = padField(out, length, width);
    if (negative) *p++ = '-';
    std::memcpy(p, word, 3);
    return static_cast<size_t>(p + 3 - out);
}

size_t viaSnprintf(char* out, double value, int width, int precision) {
    const int n = std::snprintf(out, kMaxFieldBytes, "%*.*f", width, precision, value);
    if (n < 0) return 0;
    return std::min(static_cast<size_t>(n), kMaxFieldBytes - 1);
}

}  // namespace

size_t formatFixed(char* out, double value, int width, int precision) {
    width = std::clamp(width, 0, kMaxTraceWidth);
    precision = std::clamp(precision, 0, kMaxTracePrecision);
    // The sign bit alone decides the minus, so -0.0, -nan and negatives that round to zero keep it.
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return writeWord(out, negative, "nan", width);
    if (std::isinf(value)) return writeWord(out, negative, "inf", width);

    // A float's 24-bit significand times 10^precision (at most 2^9 times a 21-bit odd factor)
    // has at most 45 significant bits, so the scaled value is exact and the rounding below sees
    // the true binary value, as printf's exact expansion does. Other doubles could round in the
    // multiplication, and from 2^64 on the scaled value does not fit the integer; printf
    // handles both.
    const double magnitude = std::fabs(value);
    const bool widenedFloat = magnitude <= FLT_MAX && static_cast<double>(static_cast<float>(magnitude)) == magnitude;
    const double scaled = magnitude * kPow10[precision];
    if (!widenedFloat || !(scaled < kTwoTo64)) return viaSnprintf(out, value, width, precision);

    uint64_t n = static_cast<uint64_t>(scaled);
    const double rest = scaled - static_cast<double>(n);  // exact: n is 0 or at least scaled / 2
    if (rest > 0.5 || (rest == 0.5 && (n & 1) != 0)) ++n;

    // Trace values are mostly small, and 32-bit division is several times cheaper than 64-bit.
    if (n <= UINT32_MAX) return writeFixed(out, negative, static_cast<uint32_t>(n), precision, width);
    return writeFixed(out, negative, n, precision, width);
}

// "%3d" of every value below 1000, four bytes apart; the three spare bytes at the end let the
// last entry be read as four bytes too.
constexpr int kSmallInts = 1000;
constexpr int kSmallIntWidth = 3;
constexpr auto kSmallIntText = [] {
    std::array<char, 4 * kSmallInts + 3> text{};
    for (int v = 0; v < kSmallInts; ++v) {
        char* entry = text.data() + 4 * v;
        entry[0] = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
        entry[1] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
        entry[2] = static_cast<char>('0' + v % 10);
        entry[3] = ' ';
    }
    return text;
}();

// The widest field the shortcuts below cover: the sort traces polygon numbers five wide.
constexpr int kShortIntWidth = 5;

size_t formatInt(char* out, int32_t value, int width) {
    // Counters and corner numbers are small and at most three wide: the field is the tail of the
    // value's right-aligned three-character entry, its padding included, copied as one word.
    if (value >= 0 && value < kSmallInts && width <= kSmallIntWidth) {
        const int digits = value >= 100 ? 3 : value >= 10 ? 2 : 1;
        const int length = std::max(digits, width);
        std::memcpy(out, kSmallIntText.data() + 4 * value + (kSmallIntWidth - length), 4);
        return static_cast<size_t>(length);
    }
    // Four or five wide: the spaces beyond three, then the whole entry.
    if (value >= 0 && value < kSmallInts && width <= kShortIntWidth) {
        std::memcpy(out, "  ", 2);
        std::memcpy(out + (width - kSmallIntWidth), kSmallIntText.data() + 4 * value, 4);
        return static_cast<size_t>(width);
    }
    // Counters of large nodes, four or five digits: the thousands, then three digits with zeros.
    if (value >= kSmallInts && value < 100000 && width <= kShortIntWidth) {
        const uint32_t v = static_cast<uint32_t>(value);
        const uint32_t thousands = v / 1000, rest = v - thousands * 1000;
        const int digits = v >= 10000 ? 5 : 4;
        char* p = out;
        if (width > digits) *p++ = ' ';
        if (digits == 5) {
            std::memcpy(p, kDigitPairs + 2 * thousands, 2);
            p += 2;
        } else {
            *p++ = static_cast<char>('0' + thousands);
        }
        *p++ = static_cast<char>('0' + rest / 100);
        std::memcpy(p, kDigitPairs + 2 * (rest % 100), 2);
        return static_cast<size_t>(p + 2 - out);
    }
    width = std::clamp(width, 0, kMaxTraceWidth);
    // Negating in unsigned arithmetic keeps INT32_MIN defined.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return writeFixed<0>(out, value < 0, magnitude, width);
}

char* TraceLine::room(size_t bytes) {
    if (bytes > capacity_ - size_) {
        // Doubled at least, so that a line grown a field at a time is copied O(1) times per byte.
        const size_t capacity = std::max(2 * capacity_, size_ + bytes);
        auto block = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(block.get(), data_, size_);
        heap_ = std::move(block);
        data_ = heap_.get();
        capacity_ = capacity;
    }
    return data_ + size_;
}

void TraceLine::commit(size_t bytes) { size_ += bytes; }

TraceLine& TraceLine::appendBytes(const char* bytes, size_t count) {
    if (count == 0) return *this;
    std::memcpy(room(count), bytes, count);
    commit(count);
    return *this;
}

TraceLine& TraceLine::appendFixed(double value, int width, int precision) {
    // Formatting straight into the line saves a copy on every field.
    if (kMaxFieldBytes <= capacity_ - size_) {
        size_ += formatFixed(data_ + size_, value, width, precision);
        return *this;
    }
    char field[kMaxFieldBytes];
    return appendText({field, formatFixed(field, value, width, precision)});
}

TraceLine& TraceLine::appendInt(int32_t value, int width) {
    if (kMaxFieldBytes <= capacity_ - size_) {
        size_ += formatInt(data_ + size_, value, width);
        return *this;
    }
    char field[kMaxFieldBytes];
    return appendText({field, formatInt(field, value, width)});
}

TraceLine& TraceLine::appendHex8(uint32_t value) {
    char digits[8];
    for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 0xF];
    return appendText({digits, sizeof digits});
}

bool TraceLine::write(std::FILE* file) {
    bool ok = true;
    if (file != nullptr && size_ > 0) ok = std::fwrite(data(), 1, size_, file) == size_;
    clear();
    return ok;
}

}  // namespace ase2bzm
