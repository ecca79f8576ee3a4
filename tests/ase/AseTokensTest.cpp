// Tests of the ASE token routines: blanks, words, integers, floats with exponents, texts, end of input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "ase/AseTokens.h"

namespace ase2bzm {
namespace {

TEST(AseTokens, VertexLineReadsFieldByFieldAndStopsAtLineEnd) {
    AseInput in("  *MESH_VERTEX    0\t-1.5000\t2.0000\t0.0000\nNEXT");
    EXPECT_EQ(scanChar(in), '*');
    EXPECT_EQ(scanWord(in), "MESH_VERTEX");
    EXPECT_EQ(scanInt(in), 0);
    EXPECT_EQ(scanFloat(in), -1.5f);
    EXPECT_EQ(scanFloat(in), 2.0f);
    float z = scanFloat(in);
    EXPECT_EQ(z, 0.0f);
    EXPECT_FALSE(std::signbit(z));
    EXPECT_EQ(in.peek(), '\n');
    EXPECT_EQ(scanWord(in), "NEXT");
}

// Each case: input, value, and the byte that must come next (-1: end of input).
struct IntCase {
    const char* text;
    int32_t value;
    int next;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ScanIntCases : public ::testing::TestWithParam<IntCase> {};

TEST_P(ScanIntCases, ValueAndWhereItStops) {
    const IntCase& c = GetParam();
    AseInput in(c.text);
    EXPECT_EQ(scanInt(in), c.value) << c.text;
    EXPECT_EQ(in.peek(), c.next) << c.text;
}

INSTANTIATE_TEST_SUITE_P(AseTokens, ScanIntCases,
                         ::testing::Values(IntCase{"  +12", 12, -1},
                                           IntCase{"  *MESH_MTLID 3", 0, '*'},  // nothing but the blanks is consumed
                                           IntCase{"0:", 0, ':'}, IntCase{"1,2", 1, ','}, IntCase{"-7 ", -7, ' '},
                                           IntCase{"+-5", -5, -1},    // a minus anywhere before the first digit
                                           IntCase{"5-3x", 53, 'x'},  // signs after a digit are swallowed
                                           IntCase{"4294967295", -1, -1}, IntCase{"4294967296", 0, -1},
                                           IntCase{"2147483648", std::numeric_limits<int32_t>::min(), -1},
                                           IntCase{"-2147483648", std::numeric_limits<int32_t>::min(), -1},
                                           IntCase{"99999999999999999999", static_cast<int32_t>(1661992959u), -1},
                                           IntCase{"", 0, -1}, IntCase{"\t\r\n", 0, -1}));

struct FloatCase {
    const char* text;
    double value;  // the expected float, worked as a double first and rounded once
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ScanFloatCases : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ScanFloatCases, ValueMatchesBitForBit) {
    const FloatCase& c = GetParam();
    AseInput in(std::string(c.text) + " tail");
    float got = scanFloat(in);
    float want = static_cast<float>(c.value);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << c.text;
    } else {
        EXPECT_EQ(got, want) << c.text;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << c.text;
    }
    EXPECT_EQ(in.peek(), ' ') << c.text;
}

const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    AseTokens, ScanFloatCases,
    ::testing::Values(FloatCase{"-1.5000", -1.5}, FloatCase{"12", 12.0}, FloatCase{"0.0001", 1.0 / 10000.0},
                      FloatCase{"-0.0000", -0.0}, FloatCase{"1.2.3", 23.0 / 100.0 + 1.0}, FloatCase{".25", 0.25},
                      FloatCase{"5-", -5.0},   // the minus counts wherever it stands
                      FloatCase{"1,5", 15.0},  // a comma is no decimal point
                      FloatCase{"+3", 3.0}, FloatCase{"abc", 0.0},
                      // The whole part is rounded to single precision after every digit: 16777217 becomes
                      // 16777216 before the final 1 is appended, so the result is not the float nearest the token.
                      FloatCase{"167772171", 167772160.0},
                      // So are the fraction digits: 16777217 becomes 16777216 as the 7 is appended.
                      FloatCase{"0.16777217", 16777216.0 / 1e8},
                      // And the divisor: 10^10 is a float, 10^11 is not and rounds to 99999997952.
                      FloatCase{"0.00000012345", 12345.0 / 99999997952.0},
                      // Exponents open on 'e' or 'E' after a digit.
                      FloatCase{"1.5e-3", 1.5 / std::pow(10.0, 3)}, FloatCase{"-2.5E+2", -(2.5 * std::pow(10.0, 2))},
                      FloatCase{"1e5", 1.0 * std::pow(10.0, 5)}, FloatCase{"0.5e-7", 0.5 / std::pow(10.0, 7)},
                      FloatCase{"7.E1", 7.0 * std::pow(10.0, 1)}, FloatCase{"3e+38", 3.0 * std::pow(10.0, 38)},
                      FloatCase{"1E", 1.0},                         // no exponent digits: exponent 0
                      FloatCase{"1e--3", 1.0 / std::pow(10.0, 3)},  // only the first sign is the exponent's
                      FloatCase{"1e-+3", 1.0 / std::pow(10.0, 3)}, FloatCase{"1e+-3", 1.0 * std::pow(10.0, 3)},
                      FloatCase{"1e-3-", 1.0 / std::pow(10.0, 3)},   // a sign after exponent digits sets no minus
                      FloatCase{"2e1e1", 2.0 * std::pow(10.0, 11)},  // a second 'e' is ignored, its digits still count
                      FloatCase{"1.5e3.7", 1.5 * std::pow(10.0, 37)},  // so is a point inside the exponent
                      FloatCase{"-e-2", -2.0},           // the 'e' opens nothing, so both minus signs are the value's
                      FloatCase{"e5", 5.0},              // an 'e' before any digit is an ignored letter
                      FloatCase{"-.e2", -(2.0 / 10.0)},  // no digit before the 'e': the 2 is a fraction digit
                      FloatCase{"1e400", kInf}, FloatCase{"-1e400", -kInf}, FloatCase{"1e99999999999", kInf},
                      FloatCase{"1e-400", 0.0}, FloatCase{"1e-99999999999", 0.0}, FloatCase{"1e39", kInf},
                      FloatCase{"-1e-400", -0.0},
                      // A zero mantissa stays zero, with its sign, however large the scale.
                      FloatCase{"0e400", 0.0}, FloatCase{"0e999", 0.0}, FloatCase{"-0e999", -0.0},
                      FloatCase{"0.000e+99999", 0.0}, FloatCase{"-.0E999", -0.0},
                      // A whole part past the float range is infinite, and so stays, until an infinite
                      // negative scale divides it.
                      FloatCase{"1000000000000000000000000000000000000000", kInf},
                      FloatCase{"1000000000000000000000000000000000000000e-999", std::nan("")}));

// Fraction digits after the 38th are dropped, so the divisor never leaves the float range; up to the 38th
// each one counts.
TEST(AseTokens, ScanFloatDropsFractionDigitsAfterThe38th) {
    auto read = [](const std::string& text) {
        AseInput in(text);
        return scanFloat(in);
    };
    const std::string ones38 = "1." + std::string(38, '1');
    const float value = read(ones38);
    EXPECT_NEAR(value, 10.0 / 9.0, 1e-6);
    EXPECT_EQ(read(ones38 + "1111111"), value);
    EXPECT_EQ(read(ones38 + "9.9e0"), value);  // a second point and the exponent still act as before
    EXPECT_EQ(read("-" + ones38 + "5"), -value);

    const std::string zeros37 = "0." + std::string(37, '0');
    EXPECT_GT(read(zeros37 + "5"), 0.0f);   // the 38th digit still counts
    EXPECT_EQ(read(zeros37 + "05"), 0.0f);  // the 39th does not
    EXPECT_FALSE(std::signbit(read(zeros37 + "05")));
}

// A float missing at a line end takes the next token, letters and all, as its own.
TEST(AseTokens, ScanFloatOnMissingNumberSwallowsTheNextToken) {
    AseInput in("   \n*MESH_TVERT 5");
    float got = scanFloat(in);
    EXPECT_EQ(got, 0.0f);
    EXPECT_FALSE(std::signbit(got));
    EXPECT_EQ(scanInt(in), 5);
}

TEST(AseTokens, BlanksIncludeControlAndHighBytes) {
    AseInput in(std::string("\x01\x1f\x80\xff \t\r\n\x7f", 9));
    EXPECT_EQ(scanChar(in), 0x7F);  // DEL is a token character
    EXPECT_EQ(scanChar(in), '\n');
}

TEST(AseTokens, ScanWordStopsBeforeHighByte) {
    AseInput in(
        "AB\x80"
        "CD");
    EXPECT_EQ(scanWord(in), "AB");
    EXPECT_EQ(in.peek(), 0x80);
    EXPECT_EQ(scanWord(in), "CD");
}

TEST(AseTokens, ScanWordTakesLabelsWhole) {
    AseInput in("A:\t0 *MESH_SMOOTHING 1,2");
    EXPECT_EQ(scanWord(in), "A:");
    EXPECT_EQ(scanInt(in), 0);
    EXPECT_EQ(scanWord(in), "*MESH_SMOOTHING");
    EXPECT_EQ(scanWord(in), "1,2");
}

TEST(AseTokens, ScanKeywordAndSkipWordReadWhatScanWordReads) {
    for (const std::string& text :
         {std::string("MESH_VERTEX\t0"), std::string("  \x01 A:\t0"),
          std::string("AB\x80"
                      "CD"),
          std::string(""), std::string("   "), std::string(100, 'K') + " tail", std::string("WORD\x7F~!") + "\xFF"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        AseInput byWord(text), byKeyword(text), bySkip(text);
        const std::string word = scanWord(byWord);
        EXPECT_EQ(scanKeyword(byKeyword), word);
        EXPECT_EQ(byKeyword.position(), byWord.position());
        skipWord(bySkip);
        EXPECT_EQ(bySkip.position(), byWord.position());
    }
}

// Words are scanned several bytes at a time: a word of every length up to past two such steps, of each token
// byte at the ends of the range, must end at each kind of blank wherever it falls in a step, and run on when
// there is none.
TEST(AseTokens, ScanKeywordEndsAtEveryBlankWhereverItFalls) {
    const std::string ends[] = {std::string(1, '\0'), "\x01", "\t", "\n", " ", "\x80", "\xA1", "\xFF", ""};
    for (size_t length = 1; length <= 19; ++length) {
        for (const char filler : {'\x21', '\x7F', 'M'}) {
            const std::string word(length, filler);
            for (const std::string& end : ends) {
                SCOPED_TRACE(testing::PrintToString(word + end));
                AseInput in(word + end + "tail");
                if (end.empty()) {
                    EXPECT_EQ(scanKeyword(in), word + "tail");
                    continue;
                }
                EXPECT_EQ(scanKeyword(in), word);
                EXPECT_EQ(in.position(), length);
                EXPECT_EQ(in.peek(), static_cast<unsigned char>(end[0]));
            }
        }
    }
}

struct TextCase {
    std::string text;
    std::string value;
    int next;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class ScanTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScanTextCases, QuotesRemovedUntilNonTextByte) {
    const TextCase& c = GetParam();
    AseInput in(c.text);
    EXPECT_EQ(scanText(in), c.value);
    EXPECT_EQ(in.peek(), c.next);
}

INSTANTIATE_TEST_SUITE_P(AseTokens, ScanTextCases,
                         ::testing::Values(TextCase{"a\"b\"\n", "ab", '\n'},
                                           TextCase{"  \"C:\\my maps\\wall.tga\"\tX", "C:\\my maps\\wall.tga", '\t'},
                                           TextCase{"\"x y\"  \r\n", "x y  ", '\r'},  // spaces after the quote stay
                                           TextCase{"mid\"dle\x7f"
                                                    "end\x80rest",
                                                    "middle\x7f"
                                                    "end",
                                                    0x80},
                                           TextCase{"\"\"", "", -1}, TextCase{"", "", -1}));

TEST(AseTokens, ScanTextHasNoLengthLimit) {
    std::string path(25000, 'p');
    AseInput in("\"" + path + "\"\n");
    EXPECT_EQ(scanText(in), path);
    EXPECT_EQ(in.peek(), '\n');
}

TEST(AseTokens, SkipLineConsumesThroughLineFeedOnly) {
    AseInput in("rest of line\r\n  next\r\nlast");
    skipLine(in);
    EXPECT_EQ(in.peek(), ' ');
    EXPECT_EQ(scanWord(in), "next");
    skipLine(in);
    EXPECT_EQ(scanWord(in), "last");
    skipLine(in);  // at the end: returns without reading past it
    EXPECT_EQ(in.peek(), -1);
    // A line feed straight away ends the line it is on, and only that one.
    AseInput empties("\n\nx\n");
    skipLine(empties);
    EXPECT_EQ(empties.position(), 1u);
    skipLine(empties);
    EXPECT_EQ(empties.peek(), 'x');
    skipLine(empties);
    EXPECT_EQ(empties.peek(), -1);
}

TEST(AseTokens, CrlfLineEndsAreBlanks) {
    AseInput in("*MESH_TVERT 3\t0.5\t0.25\t0.0\r\n*X\r\n");
    EXPECT_EQ(scanChar(in), '*');
    EXPECT_EQ(scanWord(in), "MESH_TVERT");
    EXPECT_EQ(scanInt(in), 3);
    EXPECT_EQ(scanFloat(in), 0.5f);
    EXPECT_EQ(scanFloat(in), 0.25f);
    EXPECT_EQ(scanFloat(in), 0.0f);
    EXPECT_EQ(in.peek(), '\r');
    EXPECT_EQ(scanChar(in), '*');
    EXPECT_EQ(scanWord(in), "X");
    EXPECT_EQ(scanChar(in), '\n');
}

TEST(AseTokens, EndOfInputWithoutFinalLineFeed) {
    AseInput in("*A 7");
    EXPECT_EQ(scanChar(in), '*');
    EXPECT_EQ(scanWord(in), "A");
    EXPECT_EQ(scanInt(in), 7);
    // Every routine keeps finding the end, and scanChar reports it as a line feed each time.
    EXPECT_EQ(scanChar(in), '\n');
    EXPECT_EQ(scanChar(in), '\n');
    EXPECT_EQ(scanWord(in), "");
    EXPECT_EQ(scanInt(in), 0);
    EXPECT_EQ(scanFloat(in), 0.0f);
    EXPECT_EQ(scanText(in), "");
    skipBlanks(in);
    skipLine(in);
    EXPECT_EQ(scanChar(in), '\n');
}

TEST(AseTokens, TokensEndingExactlyAtEndOfInput) {
    // The last token is cut by the end of input rather than by a blank; nothing must be pushed back.
    AseInput word("WORD");
    EXPECT_EQ(scanWord(word), "WORD");
    EXPECT_EQ(scanChar(word), '\n');
    AseInput number("-2.5e1");
    EXPECT_EQ(scanFloat(number), -25.0f);
    EXPECT_EQ(scanChar(number), '\n');
    AseInput text("\"a b\"");
    EXPECT_EQ(scanText(text), "a b");
    EXPECT_EQ(scanChar(text), '\n');
}

}  // namespace
}  // namespace ase2bzm
