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
    uint32_t value = 0;
    bool negative = false;
    bool seenDigit = false;
    for (;;) {
        int ch = in.get();
        if (ch < 0) break;
        if (isDigit(ch)) {
            value = value * 10u + static_cast<uint32_t>(ch - '0');
            seenDigit = true;
        } else if (ch == '+' || ch == '-') {
            if (ch == '-' && !seenDigit) negative = true;
        } else {
            in.unget();
            break;
        }
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

// Whole part, fraction digits and divisor are kept in single precision, one digit at a time;
// an exponent opened by 'e' or 'E' after a digit scales the double mantissa before the one
// final rounding. A zero mantissa stays zero whatever the exponent (0 times an infinite scale
// would be NaN).
float scanFloat(AseInput& in) {
    skipBlanks(in);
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
