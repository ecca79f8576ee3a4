// Byte-for-byte agreement of the trace field formatter and TraceLine with the C library's printf.
#include "core/TraceFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/Files.h"

namespace ase2bzm {
namespace {

// The precisions and widths the traces use: %W.3f, %W.5f, %W.6f and %f, plus the dumps' %4.2f.
constexpr int kPrecisions[] = {2, 3, 5, 6};
// Widths tried run from 0 to 11: loops stop below this bound and sweeps take a counter modulo it.
// Width 0 asks for no padding.
constexpr int kWidths = 12;

std::string printfFixed(double v, int width, int precision) {
    // DBL_MAX has 309 digits before the point, so with a sign, the point and nine decimals a value
    // takes 320 characters and still fits.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, precision, v);
    return buffer;
}

std::string ourFixed(double v, int width, int precision) {
    char buffer[kMaxFieldBytes];
    // The braces pick the string constructor that takes a pointer and a length, so the text ends
    // at the length formatFixed returns and needs no terminator.
    return {buffer, formatFixed(buffer, v, width, precision)};
}

// Compares many values without building strings; remembers the first disagreement.
class Sweep {
public:
    void check(double v, int width, int precision) {
        ++checked_;
        char expected[512];
        const int n = std::snprintf(expected, sizeof expected, "%*.*f", width, precision, v);
        char got[kMaxFieldBytes];
        const size_t m = formatFixed(got, v, width, precision);
        // Lengths are compared first, so memcmp reads only bytes that both sides have written. A
        // negative snprintf result turns into a huge size_t and counts as a disagreement.
        if (static_cast<size_t>(n) == m && std::memcmp(expected, got, m) == 0) return;
        // The counter goes up on each disagreement, but the text is built for the first alone,
        // which keeps a sweep with many failures quick and its report short.
        if (failures_++ == 0) {
            char what[64];
            // The bits name the value exactly, where decimal text might not tell neighbours or
            // NaNs apart: 1.0 at width 8 and precision 3 gives "bits 0x3ff0000000000000 %8.3f".
            std::snprintf(what, sizeof what, "bits 0x%016llx %%%d.%df",
                          static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)), width, precision);
            first_ = std::string(what) + ": printf \"" + expected + "\", ours \"" + std::string(got, m) + "\"";
        }
    }
    // Widening a float to double is exact, and passing one to printf does the same, so both
    // formatters get the very value under test.
    void checkFloat(float f, int width, int precision) { check(static_cast<double>(f), width, precision); }
    // Every float from `from` to `to` (same sign, |from| <= |to|), at each given precision.
    void allFloatsBetween(float from, float to) {
        // Bit patterns of floats of one sign, read as integers, rise with the magnitude, so adding
        // one steps to the next float: 0x3EFFFFFF, just below 0.5, is followed by 0x3F000000,
        // which is 0.5. Ends given in the wrong order make the loop run zero times.
        const uint32_t lo = std::bit_cast<uint32_t>(from);
        const uint32_t hi = std::bit_cast<uint32_t>(to);
        // The width comes from the bits, so neighbouring floats get different widths, while the
        // precisions tried on one float share its width.
        for (uint32_t bits = lo; bits <= hi; ++bits)
            for (int precision : kPrecisions) checkFloat(std::bit_cast<float>(bits), bits % kWidths, precision);
    }
    // A sweep has to end with this call, because check reports nothing to the test by itself. The
    // first expectation fails a sweep that compared nothing at all.
    void expectClean() const {
        EXPECT_GT(checked_, 0u);
        EXPECT_EQ(failures_, 0u) << "first of " << failures_ << " disagreements in " << checked_ << ": " << first_;
    }

private:
    uint64_t checked_ = 0;
    uint64_t failures_ = 0;
    std::string first_;
};

TEST(TraceFormatFixed, TrickyValuesMatchPrintfAtEveryWidth) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Negative zero keeps its sign, as in "-0.000". Ties go to the even digit: at three decimals
    // 0.0625 lies midway between 0.062 and 0.063 and gives 0.062, while 0.1875 gives 0.188.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.2f, 0.3f, 1.0f / 3, -2.0f / 3,
                            // exact ties of three, five and six decimals: odd multiples of 1/16, 1/64 and 1/128
                            0.0625f, 0.1875f, -0.0625f, 1.0625f, 2.5625f, 0.015625f, 0.046875f, 0.0078125f, 0.0234375f,
                            -0.0078125f, 0.5f, 1.5f, 2.5f, -0.5f,
                            // just below and above the ties, and carries through every digit
                            0.0005f, 0.00049999f, 0.00050001f, 0.0000005f, -0.0001f, -0.0004999f, -0.0005f, 9.9995f,
                            99.9995f, 999.9999f, 9999.9995f, 0.9999995f, 0.999999f, 99999.99f, 123456.789f,
                            -987654.321f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f),
                            // denormals and the extremes of the range
                            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                            FLT_MIN, -FLT_MIN, std::nextafter(FLT_MIN, 0.0f), FLT_MAX, -FLT_MAX, 3.4e38f, 1e10f, -1e10f,
                            16777216.0f, 4294967296.0f, 9.007199e12f, 9.0072e12f, 9.007e15f, 1.8446744e19f,
                            1.8446746e19f, nan, -nan, inf, -inf};
    for (float f : values)
        for (int precision : kPrecisions)
            for (int width = 0; width < kWidths; ++width)
                EXPECT_EQ(ourFixed(f, width, precision), printfFixed(f, width, precision))
                    << "value " << f << " %" << width << "." << precision << "f";
}

TEST(TraceFormatFixed, FloatsAroundTheLargestScaledIntegerMatchPrintf) {
    // Magnitudes near 2^64 / 10^precision, where the scaled value stops fitting 64 bits.
    for (int precision : kPrecisions) {
        // For three decimals the edge is about 1.8446744e16. Rounding it to a float can put it on
        // either side of the true limit, so floats on both sides are needed.
        const float edge = static_cast<float>(std::ldexp(1.0, 64) / std::pow(10.0, precision));
        float f = edge;
        // Four steps down and then nine values going up cover the four floats below the edge, the
        // edge itself and the four above it. Each is printed at every listed precision, not just
        // the one that gave the edge.
        for (int i = 0; i < 4; ++i) f = std::nextafter(f, 0.0f);
        for (int i = 0; i < 9; ++i, f = std::nextafter(f, FLT_MAX))
            for (int sign : {1, -1})
                for (int p : kPrecisions)
                    EXPECT_EQ(ourFixed(sign * f, 11, p), printfFixed(sign * f, 11, p))
                        << sign * f << " %11." << p << "f";
    }
}

TEST(TraceFormatFixed, DoublesThatAreNotFloatsStillMatchPrintf) {
    // A double such as 0.1 has digits that a float would lose: narrowed to float, it would print
    // at nine decimals as 0.100000001 instead of 0.100000000.
    const double values[] = {0.1,
                             -0.1,
                             0.0005,
                             1e300,
                             -1e300,
                             DBL_MAX,
                             DBL_MIN,
                             1e-310,
                             0.125000000001,
                             9007199254740993.0,
                             1.0 + DBL_EPSILON,
                             123456789.123456789};
    // Precision 0 prints neither a point nor decimals, so -0.1 comes out as "-0".
    for (double v : values)
        for (int precision : {0, 3, 6, 9})
            for (int width : {0, 8, 11, kMaxTraceWidth})
                EXPECT_EQ(ourFixed(v, width, precision), printfFixed(v, width, precision))
                    << "value " << v << " %" << width << "." << precision << "f";
}

TEST(TraceFormatFixed, RandomFloatBitPatternsMatchPrintf) {
    // The seed is fixed and the C++ standard defines this generator's sequence, so the first loop
    // sees the same floats in each run. The distribution's algorithm is left to the library, so
    // the second loop's values may differ between libraries.
    std::mt19937 random(20240611);
    Sweep sweep;
    // Uniform bit patterns cover every exponent, NaN payloads and infinities included.
    for (int i = 0; i < 600000; ++i) {
        // About one pattern in 256 has all its exponent bits set and is an infinity or a NaN. The
        // cast is needed because the generator's result type may be wider than 32 bits, and
        // bit_cast accepts only equal sizes.
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        for (int precision : kPrecisions) sweep.checkFloat(f, i % kWidths, precision);
    }
    // Magnitudes from 2^-30 to 2^40 are where the digits are decided by rounding.
    std::uniform_int_distribution<uint32_t> exponent(127 - 30, 127 + 40);
    for (int i = 0; i < 600000; ++i) {
        // The mask keeps the sign and the 23 fraction bits, and the drawn exponent fills the gap.
        // The field is biased by 127, so a drawn 130 gives a magnitude from 8 up to, but not
        // including, 16.
        const uint32_t bits = (static_cast<uint32_t>(random()) & 0x807FFFFFu) | (exponent(random) << 23);
        const float f = std::bit_cast<float>(bits);
        for (int precision : kPrecisions) sweep.checkFloat(f, i % kWidths, precision);
    }
    sweep.expectClean();
}

TEST(TraceFormatFixed, EveryOtherPrecisionAndTheWidestFieldsMatchPrintf) {
    std::mt19937 random(99);
    std::uniform_int_distribution<uint32_t> exponent(127 - 30, 127 + 40);
    Sweep sweep;
    for (int i = 0; i < 100000; ++i) {
        const uint32_t bits = (static_cast<uint32_t>(random()) & 0x807FFFFFu) | (exponent(random) << 23);
        const float f = std::bit_cast<float>(bits);
        // The remainder reaches kMaxTraceWidth itself, and the precision loop includes its limit
        // too. check formats into kMaxFieldBytes, so that constant must have room for any pair
        // within these limits.
        const int width = i % (kMaxTraceWidth + 1);
        for (int precision = 0; precision <= kMaxTracePrecision; ++precision) sweep.checkFloat(f, width, precision);
    }
    sweep.expectClean();
}

TEST(TraceFormatFixed, EveryFloatInNarrowRangesMatchesPrintf) {
    Sweep sweep;
    // Below 0.0005 three decimals give 0.000, above it 0.001. The range holds about 344 thousand
    // floats.
    sweep.allFloatsBetween(0.00049f, 0.00051f);                       // three-decimal rounding edge
    sweep.allFloatsBetween(-0.00049f, -0.00051f);                     // negative floats order their bits by magnitude
    // These are zero and the 262144 smallest denormals, which all round to zero at the listed
    // precisions.
    sweep.allFloatsBetween(0.0f, std::bit_cast<float>(0x00040000u));  // smallest denormals
    // Rounding can carry into a new digit here: 9.9996 at three decimals becomes 10.000, one
    // character longer, so the padding must shrink by one.
    sweep.allFloatsBetween(9.999f, 10.001f);
    sweep.allFloatsBetween(999.99f, 1000.01f);
    // The spacing of floats doubles at 0.5, so this range spans two exponents.
    sweep.allFloatsBetween(0.4999f, 0.5001f);
    sweep.allFloatsBetween(-0.9999f, -1.0001f);
    sweep.expectClean();
}

TEST(TraceFormatFixed, AllExactTiesRoundHalfToEven) {
    Sweep sweep;
    // A float lies exactly halfway between two P-decimal values only as an odd multiple of 2^-(P+1).
    for (int precision : kPrecisions) {
        // For two decimals the step is 1/8: k = 1 gives 0.125, printed as 0.12, and k = 3 gives
        // 0.375, printed as 0.38.
        const double step = std::ldexp(1.0, -(precision + 1));
        // An even k would give a value that needs no rounding at this precision. Staying below
        // 2^18 keeps k well within a float's 24 significant bits, so the cast below is exact and
        // the tie stays a tie.
        for (uint32_t k = 1; k < (1u << 18); k += 2) {
            const float tie = static_cast<float>(k * step);
            // k is odd and kWidths is even, so the widths used here are the odd ones from 1 to 11.
            sweep.checkFloat(tie, k % kWidths, precision);
            sweep.checkFloat(-tie, k % kWidths, precision);
        }
    }
    sweep.expectClean();
}

TEST(TraceFormatInt, MatchesPrintfForEdgesAndRandomValues) {
    auto expectSame = [](int32_t v, int width) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%*d", width, v);
        char got[kMaxFieldBytes];
        // Both constructor arguments are evaluated before the string copies anything, so got is
        // already filled by then.
        EXPECT_EQ(std::string(got, formatInt(got, v, width)), expected) << v << " %" << width << "d";
    };
    // INT32_MIN has no positive counterpart in 32 bits: its magnitude, 2147483648, is one above
    // INT32_MAX, so negating it as an int32_t would overflow.
    const int32_t edges[] = {0,    1,      -1,      9,      10,      -9,        -10,       99,        100,          999,
                             1000, -99999, -100000, 999999, 1000000, 123456789, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (int32_t v : edges)
        for (int width = 0; width < kWidths; ++width) expectSame(v, width);

    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The right shift keeps the sign: a shift of 0 leaves up to ten digits, one of 31 leaves 0
        // or -1. As 32 and 7 share no factor, each shift meets each width from 0 to 6.
        const int shift = i % 32;  // every digit count, both signs
        expectSame(static_cast<int32_t>(random()) >> shift, i % 7);
    }
}

TEST(TraceFormatInt, EveryValueAroundTheShortcutsMatchesPrintf) {
    // Worked by hand: the shortcut's field is the tail of the right-aligned three-character entry.
    const struct {
        int32_t value;
        int width;
        const char* text;
    } cases[] = {{0, 0, "0"},     {0, 3, "  0"},   {7, 1, "7"},       {7, 2, " 7"},   {12, 3, " 12"}, {12, 1, "12"},
                 {999, 2, "999"}, {999, 3, "999"}, {1000, 3, "1000"}, {5, 4, "   5"}, {-5, 3, " -5"}};
    // The width is only a minimum, so 12 at width 1 stays "12" and 1000 at width 3 stays "1000".
    for (const auto& c : cases) {
        char got[kMaxFieldBytes];
        EXPECT_EQ(std::string(got, formatInt(got, c.value, c.width)), c.text) << c.value << " %" << c.width << "d";
    }
    // Four and five wide, and four and five digits, by hand.
    const struct {
        int32_t value;
        int width;
        const char* text;
    } wider[] = {{0, 5, "    0"},     {42, 4, "  42"},       {999, 5, "  999"},   {1000, 5, " 1000"},
                 {1000, 4, "1000"},   {9999, 5, " 9999"},    {10000, 3, "10000"}, {10009, 5, "10009"},
                 {99999, 0, "99999"}, {100000, 5, "100000"}, {4050, 3, "4050"},   {70305, 5, "70305"}};
    // Zeros inside a number must survive, as in 10009, 4050 and 70305.
    for (const auto& c : wider) {
        char got[kMaxFieldBytes];
        EXPECT_EQ(std::string(got, formatInt(got, c.value, c.width)), c.text) << c.value << " %" << c.width << "d";
    }
    // Every value on both sides of the ranges they cover, at widths inside and beyond them.
    for (int32_t v = -120; v <= 100100; ++v)
        for (int width = 0; width <= 6; ++width) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%*d", width, v);
            char got[kMaxFieldBytes];
            // An ASSERT ends the test at the first mismatch; with over 700 thousand comparisons,
            // one mistake could otherwise flood the report.
            ASSERT_EQ(std::string(got, formatInt(got, v, width)), expected) << v << " %" << width << "d";
        }
}

TEST(TraceLine, Hex8MatchesPrintf) {
    std::mt19937 random(11);
    // Small values are padded with zeros to eight digits, so 0xF gives 0000000F, and the last
    // listed value shows that letters come out as capitals.
    std::vector<uint32_t> values = {0u, 1u, 0xFu, 0x10u, 0xFFFF7FBFu, 0x80000000u, 0xFFFFFFFFu, 0xABCDEF01u};
    for (int i = 0; i < 200; ++i) values.push_back(static_cast<uint32_t>(random()));
    for (uint32_t v : values) {
        TraceLine line;
        line.appendText("col 0x").appendHex8(v).appendText(",");
        char expected[32];
        std::snprintf(expected, sizeof expected, "col 0x%08X,", static_cast<unsigned>(v));
        EXPECT_EQ(line.view(), expected);
    }
}

TEST(TraceLine, CornerDumpLineMatchesPrintfOfTheWholeFormat) {
    // Large values outgrow their fields: 1e9f at %8.3f prints as 1000000000.000, 14 characters,
    // and 3.4e38f has 39 digits before the point. Later fields must then move right, with nothing
    // cut.
    const float corners[][8] = {{1.5f, -2.25f, 1000.0f, 0.0625f, -0.5f, 1.0f, 0.5f, 0.25f},
                                {-0.0f, 12345.678f, -0.0001f, 0.999995f, 1e-7f, 0.0f, 1.0f / 3, 2.0f / 3},
                                {1e9f, -1e9f, 3.4e38f, std::numeric_limits<float>::infinity(), -0.0f,
                                 std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0078125f}};
    for (const auto& c : corners) {
        char expected[1024];
        std::snprintf(expected, sizeof expected, "    (%8.3f, %8.3f, %8.3f) tx(%8.5f, %8.5f), (%8.6f, %8.6f, %8.6f)\n",
                      c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        TraceLine line;
        line.appendText("    (")
            .appendFixed(c[0], 8, 3)
            .appendText(", ")
            .appendFixed(c[1], 8, 3)
            .appendText(", ")
            .appendFixed(c[2], 8, 3)
            .appendText(") tx(")
            .appendFixed(c[3], 8, 5)
            .appendText(", ")
            .appendFixed(c[4], 8, 5)
            .appendText("), (")
            .appendFixed(c[5], 8, 6)
            .appendText(", ")
            .appendFixed(c[6], 8, 6)
            .appendText(", ")
            .appendFixed(c[7], 8, 6)
            .appendText(")\n");
        EXPECT_EQ(line.view(), expected);
    }
}

TEST(TraceLine, LongLinesKeepEveryByteAndWriteEmptiesTheLine) {
    // Fields and text well past the inline buffer, so the line moves to the heap part way.
    std::string expected;
    TraceLine line;
    for (int i = 0; i < 200; ++i) {
        // The first value is zero times a negative number, which is negative zero, so even that
        // field carries a minus sign.
        const float v = static_cast<float>(i) * -37.123f;
        char field[128];
        std::snprintf(field, sizeof field, "[%5d] %11.3f %f|", i, v, v);
        expected += field;
        line.appendText("[")
            .appendInt(i, 5)
            .appendText("] ")
            .appendFixed(v, 11, 3)
            .appendText(" ")
            .appendFixed(v, 0, 6)
            .appendText("|");
        // Comparing after each round reports a lost byte at the round where it happened, and
        // stopping there avoids repeating it for all later rounds.
        ASSERT_EQ(line.view(), expected) << "after field " << i;
    }
    const std::string tail(3000, 'x');
    line.appendText(tail);
    expected += tail;

    // A tmpfile stream is open for reading and writing, and its file is removed on close, so the
    // contents are read back before fclose.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(line.write(file));
    EXPECT_EQ(line.size(), 0u);
    line.appendText("next\n");  // a line is reusable after write
    EXPECT_TRUE(line.write(file));
    // A null stream counts as success, and the file must still hold "next" just once.
    EXPECT_TRUE(line.write(nullptr));

    const std::string written = test::readAll(file);
    std::fclose(file);
    EXPECT_EQ(written, expected + "next\n");
}

}  // namespace
}  // namespace ase2bzm
