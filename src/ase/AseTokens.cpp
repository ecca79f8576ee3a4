// The token routines of the ASE reader that are not made inline.
#include "ase/AseTokens.h"

#include <cmath>
#include <string_view>

#include "core/GeomHelpers.h"

namespace ase2bzm {

namespace {
bool isTextChar(int ch) { return ch >= 0x20 && ch <= 0x7F; }
bool isDigit(int ch) { return ch >= '0' && ch <= '9'; }

// Fraction digits past this many are dropped: the 39th would take the divisor 10^39 beyond the float
// range, and fraction and divisor would both read as infinity, their quotient as NaN.
constexpr int kMaxFractionDigits = 38;

// An exponent is held at this value as its digits come: 10^400 is already past the double range, so a larger
// exponent scales any mantissa to the same infinity or zero, and the value built digit by digit stays an int.
constexpr int kExponentCap = 400;
}  // namespace

void skipBlankRun(AseInput& in) {
    const std::string_view rest = in.rest();
    size_t blanks = 0;
    while (blanks < rest.size() && !isTokenByte(static_cast<unsigned char>(rest[blanks]))) ++blanks;
    in.skip(blanks);
}

void skipRestOfLine(AseInput& in) {
    const std::string_view rest = in.rest();
    const size_t feed = rest.find('\n');
    in.skip(feed == std::string_view::npos ? rest.size() : feed + 1);
}

std::string scanWord(AseInput& in) { return std::string(scanKeyword(in)); }

void skipWord(AseInput& in) { scanKeyword(in); }

// Signs anywhere in the run are consumed; one before the first digit negates. The value wraps
// modulo 2^32 instead of overflowing.
int32_t scanInt(AseInput& in) {
    skipBlanks(in);
    const std::string_view rest = in.rest();
    uint32_t value = 0;
    bool negative = false;
    bool seenDigit = false;
    size_t length = 0;
    for (; length < rest.size(); ++length) {
        const int ch = static_cast<unsigned char>(rest[length]);
        if (isDigit(ch)) {
            value = value * 10u + static_cast<uint32_t>(ch - '0');
            seenDigit = true;
        } else if (ch == '+' || ch == '-') {
            if (ch == '-' && !seenDigit) negative = true;
        } else {
            break;
        }
    }
    in.skip(length);
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

namespace {
// Every whole number below this is a float, and so is every sum and product of such numbers that stays below it.
constexpr uint32_t kExactWhole = uint32_t{1} << 24;
// The largest power of ten that is a float: 10^10 = 2^10 * 5^10 with 5^10 below 2^24; 5^11 is not.
constexpr int kExactPowers = 10;
constexpr double kPowersOfTen[kExactPowers + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};

// A number written plainly, an optional minus, digits, a point and digits, whose whole part and fraction
// digits stay below 2^24 with at most ten fraction digits: every rounding scanFloat makes digit by digit is
// then exact, so the parts can be added up as integers and divided once, to the same value. Consumes it and
// returns true, or consumes nothing and returns false for scanFloat's general way.
bool scanPlainFloat(AseInput& in, float& value) {
    const std::string_view rest = in.rest();
    const size_t size = rest.size();
    size_t at = 0;
    const bool minus = size > 0 && rest[0] == '-';
    if (minus) ++at;
    uint32_t whole = 0;
    for (; at < size && isDigit(static_cast<unsigned char>(rest[at])); ++at) {
        whole = whole * 10u + static_cast<uint32_t>(rest[at] - '0');
        if (whole >= kExactWhole) return false;
    }
    uint32_t fraction = 0;
    int fractionDigits = 0;
    if (at < size && rest[at] == '.') {
        for (++at; at < size && isDigit(static_cast<unsigned char>(rest[at])); ++at) {
            fraction = fraction * 10u + static_cast<uint32_t>(rest[at] - '0');
            if (++fractionDigits > kExactPowers || fraction >= kExactWhole) return false;
        }
    }
    if (at < size && isTokenByte(static_cast<unsigned char>(rest[at]))) return false;
    in.skip(at);
    const double mantissa = static_cast<double>(fraction) / kPowersOfTen[fractionDigits] + static_cast<double>(whole);
    value = roundToFloat(mantissa);
    if (minus) value = value * -1.0f;
    return true;
}
}  // namespace

// Whole part, fraction digits and divisor are kept in single precision, one digit at a time;
// an exponent opened by 'e' or 'E' after a digit scales the double mantissa before the one
// final rounding. A zero mantissa stays zero whatever the exponent (0 times an infinite scale
// would be NaN).
float scanFloat(AseInput& in) {
    skipBlanks(in);
    if (float plain = 0; scanPlainFloat(in, plain)) return plain;
    float whole = 0, fraction = 0, divisor = 1;
    bool point = false, minus = false, seenDigit = false;
    int fractionDigits = 0;
    bool inExponent = false, exponentSignSeen = false, exponentDigitSeen = false, exponentNegative = false;
    int exponent = 0;
    for (;;) {
        int ch = in.get();
        if (ch < 0) break;
        if (!isTokenByte(ch)) {
            in.unget();
            break;
        }
        if (inExponent) {
            if (isDigit(ch)) {
                exponentDigitSeen = true;
                exponent = exponent * 10 + (ch - '0');
                if (exponent > kExponentCap) exponent = kExponentCap;
            } else if ((ch == '+' || ch == '-') && !exponentSignSeen && !exponentDigitSeen) {
                exponentSignSeen = true;
                exponentNegative = ch == '-';
            }
            continue;
        }
        if (isDigit(ch)) {
            seenDigit = true;
            float digit = static_cast<float>(ch - '0');
            if (!point) {
                whole = roundToFloat(static_cast<double>(whole) * 10.0);
                whole = roundToFloat(static_cast<double>(digit) + whole);
            } else if (fractionDigits < kMaxFractionDigits) {
                ++fractionDigits;
                fraction = roundToFloat(static_cast<double>(fraction) * 10.0);
                fraction = roundToFloat(static_cast<double>(digit) + fraction);
                divisor = roundToFloat(static_cast<double>(divisor) * 10.0);
            }
        } else if (ch == '.') {
            point = true;
        } else if (ch == '-') {
            minus = true;
        } else if ((ch == 'e' || ch == 'E') && seenDigit) {
            inExponent = true;
        }
    }
    double mantissa = static_cast<double>(fraction) / divisor + whole;
    if (inExponent && exponent != 0 && mantissa != 0) {
        if (exponentNegative)
            mantissa = mantissa / std::pow(10.0, exponent);
        else
            mantissa = mantissa * std::pow(10.0, exponent);
    }
    float result = roundToFloat(mantissa);
    if (minus) result = result * -1.0f;
    return result;
}

std::string scanText(AseInput& in) {
    skipBlanks(in);
    const std::string_view rest = in.rest();
    size_t length = 0;
    while (length < rest.size() && isTextChar(static_cast<unsigned char>(rest[length]))) ++length;
    in.skip(length);
    std::string text;
    text.reserve(length);
    for (char ch : rest.substr(0, length))
        if (ch != '"') text.push_back(ch);
    return text;
}

}  // namespace ase2bzm
