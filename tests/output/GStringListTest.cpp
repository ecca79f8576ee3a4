// Tests of the string table: ids as byte offsets, lookups and the STRN section.
#include <gtest/gtest.h>

#include <string>

#include "support/WrittenBytes.h"
#include "output/GStringList.h"

namespace ase2bzm {
namespace {

using test::Bytes;
using test::bytesWritten;

// The string table is filled and its section compared byte for byte with an expected one, put
// together from a 12-byte header and the text data. A text's id is its byte offset in that data,
// where it takes its length plus a zero byte. The data ends with the mark 0x7F, and spaces then
// fill it up to a multiple of four.
Bytes strn(const GStringList& table) {
    return bytesWritten([&](ByteWriter& f) { table.Write(f); });
}

Bytes header(int32_t size) {
    Bytes b = {'N', 'R', 'T', 'S', 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((size >> (8 * i)) & 0xFF));
    return b;
}

// Adds the whole length of the text, including zero bytes inside it.
Bytes operator+(Bytes a, const std::string& text) {
    a.insert(a.end(), text.begin(), text.end());
    return a;
}

TEST(GStringList, EmptyTableWritesEndMarkAndPadding) {
    GStringList table;
    EXPECT_EQ(table.DataSize(), 1);
    EXPECT_EQ(table.SectionSize(), 16);
    EXPECT_EQ(strn(table), header(1) + std::string("\x7F   "));
}

// "ab" takes 3 bytes and "collision" 10, so the mark is at 13 and the data size is 14. Two spaces
// make it 16, and the header brings the section to 28.
TEST(GStringList, IdsAreByteOffsetsAndTheSizeWordExcludesPadding) {
    GStringList table;
    EXPECT_EQ(table.Add("ab"), 0);
    EXPECT_EQ(table.Add("collision"), 3);
    EXPECT_EQ(table.DataSize(), 14);
    EXPECT_EQ(table.SectionSize(), 28);
    const Bytes written = strn(table);
    EXPECT_EQ(written.size(), 28u);
    // The length 16 is needed because a string made from the bare literal would end at its first
    // zero byte.
    EXPECT_EQ(written, header(14) + std::string("ab\0collision\0\x7F  ", 16));
}

TEST(GStringList, AddReusesAndAppendDuplicates) {
    GStringList table;
    table.Add("ab");
    EXPECT_EQ(table.Add("ab"), 0);
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(table.nextId(), 3);

    // The second "ab" gets id 3, but lookups by text still return the first one, 0.
    table.Append("ab");
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.nextId(), 6);
    EXPECT_EQ(table.Find("ab"), 0);
    EXPECT_EQ(table.Add("ab"), 0);
    ASSERT_NE(table.Get(3), nullptr);
    EXPECT_EQ(table.Get(3)->text, "ab");
    EXPECT_EQ(table.Find("a"), -1);
    EXPECT_EQ(strn(table), header(7) + std::string("ab\0ab\0\x7F ", 8));
}

// An empty text is its zero byte alone: it has id 3, "x" follows at 4, and a second empty text
// finds 3 again.
TEST(GStringList, EmptyTextTakesOneByte) {
    GStringList table;
    EXPECT_EQ(table.Add("ab"), 0);
    EXPECT_EQ(table.Add(""), 3);
    EXPECT_EQ(table.Add("x"), 4);
    EXPECT_EQ(table.Add(""), 3);
    EXPECT_EQ(table.DataSize(), 7);
    EXPECT_EQ(table.SectionSize(), 20);
    EXPECT_EQ(strn(table), header(7) + std::string("ab\0\0x\0\x7F ", 8));
}

TEST(GStringList, EightBitTextsAreWrittenAsTheyAre) {
    GStringList table;
    table.Add("\xE9t\xE9");
    EXPECT_EQ(strn(table), header(5) + std::string("\xE9t\xE9\0\x7F   ", 8));
}

TEST(GStringList, GetNeedsAnExactIdAndTextFallsBackToThePlaceholder) {
    GStringList table;
    table.Add("ab");
    table.Add("collision");
    // Ids 1, 2 and 4 fall inside a text or on its zero byte, 13 is the end mark and 14 lies behind
    // the data.
    struct Case {
        int id;
        const char* text;  // null: no entry
    } cases[] = {
        {0, "ab"},    {3, "collision"}, {1, nullptr},  {2, nullptr},
        {4, nullptr}, {13, nullptr},    {14, nullptr}, {-1, nullptr},
    };
    for (const Case& c : cases) {
        const GString* entry = table.Get(c.id);
        if (c.text == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.id;
            EXPECT_EQ(table.Text(c.id), "!Underbukser!\n") << c.id;
        } else {
            ASSERT_NE(entry, nullptr) << c.id;
            EXPECT_EQ(entry->id, c.id);
            EXPECT_EQ(table.Text(c.id), c.text);
        }
    }
}

}  // namespace
}  // namespace ase2bzm
