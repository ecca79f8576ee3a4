// Where the words of each node record lie: its fixed words, its entry columns and its references.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ase2bzm {

// The one description of a record's shape, shared by the node classes' readers and by every walk
// over raw PRIM data. Entries are stored column by column: column c of entry i lies at
// fixed + n * (the widths of the columns before c) + width(c) * i, with n the entry count.
struct RecordLayout {
    int32_t type = 0;
    const char* name = "";       // the class name, also used in messages and dumps
    int32_t fixed = 0;           // bytes of the words before the entries (a material record adds its kind's words)
    int32_t countAt = -1;        // byte of the entry count; -1 for a record without entries
    int32_t kindAt = -1;         // byte of a material record's kind, which adds words to it; -1 for others
    const char* entryName = "";  // what its entries are, for messages
    std::array<int32_t, 3> columns{};  // bytes per entry of each column, in record order; 0 for none
    int32_t slotCount = 0;             // fixed child references, one word each from byte slotAt on
    int32_t slotAt = 0;
    int32_t childColumn = -1;  // the entry column that holds a child reference, childInEntry bytes into it
    int32_t childInEntry = 0;
    int32_t planeAt = -1;                        // byte of the plane pool position; -1 for none
    int32_t vertexColumn = -1;                   // the entry column of vertex pool positions; -1 for none
    std::array<int32_t, 2> vertexWords{-1, -1};  // fixed vertex words (the segment record)

    bool HasEntries() const { return countAt >= 0; }
    int64_t EntryWidth() const { return int64_t{columns[0]} + columns[1] + columns[2]; }
    int64_t ColumnAt(int column, int64_t n, int64_t i) const {
        int64_t before = 0;
        for (int c = 0; c < column; ++c) before += columns[static_cast<size_t>(c)];
        return fixed + n * before + columns[static_cast<size_t>(column)] * i;
    }
    // Byte of the child reference of entry i.
    int64_t EntryChildAt(int64_t n, int64_t i) const { return ColumnAt(childColumn, n, i) + childInEntry; }
    int64_t Size(int64_t n) const { return fixed + n * EntryWidth(); }
};

// The layout for a type code; null for codes without a class.
const RecordLayout* LayoutOf(int32_t type);
// The class name for a type code; empty for codes without a class.
const char* TypeName(int32_t type);

// A material record (type 5) carries after its three fixed words: the string id for kinds 1 and
// 5, then the class for kinds 4 and 5; any other kind keeps just the three words.
constexpr int32_t kMaterialStringAt = 12;
int32_t MaterialSize(int32_t kind);
inline bool MaterialHasString(int32_t kind) { return kind == 1 || kind == 5; }
inline bool MaterialHasClass(int32_t kind) { return kind == 4 || kind == 5; }

// What is wrong when `size` bytes of the record at PRIM offset `at` do not fit in the `left` bytes
// from its start; empty when they do.
std::string FitProblem(int32_t type, int32_t at, int64_t size, int64_t left);
// What is wrong with the entry count n of the record at `at`: negative, or more entries than the
// `left` bytes from the record's start can hold; empty when the count is sound.
std::string CountProblem(const RecordLayout& layout, int32_t at, int32_t n, int64_t left);

}  // namespace ase2bzm
