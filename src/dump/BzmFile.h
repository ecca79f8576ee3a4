// A BZM file taken apart for inspection: header, sections, pools, string table and the PRIM node trees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nodes/Node.h"
#include "nodes/RecordLayout.h"
#include "output/GStringList.h"

namespace ase2bzm::dump {

// A fatal problem stops the reading: nothing behind it can be trusted, and the trees are not read.
// A warning names something unusual that is not damage: the file is still sound.
struct Problem {
    bool fatal = false;
    std::string text;
    bool warning = false;
};

// 16 bytes: a file of nothing but empty sections holds one per 12 bytes of it.
struct Section {
    int32_t tag = 0;
    int32_t at = 0;  // file offset of the 12-byte section header; a file is read only up to 2^31 - 1 bytes
    int32_t zero = 0;
    int32_t size = 0;
    int64_t DataAt() const { return at + 12; }
    // Sections follow each other word-aligned, so a size that is no multiple of 4 (STRN) is padded.
    int64_t Span() const { return 12 + (static_cast<int64_t>(size) + 3) / 4 * 4; }
};

// One node record reached from a root, in the order a reader meets it.
struct Record {
    int32_t offset = 0;  // PRIM offset
    int32_t type = 0;
    int32_t size = 0;
    int32_t parent = -1;  // PRIM offset of the referring record; -1 for a root
};

// Past this many, problems are only counted: a damaged file can give one for every word of it, and their texts
// would take many times the file's size. The first ones show where the damage starts.
constexpr size_t kProblemsKept = 1000;

struct BzmFile {
    std::string name;
    std::vector<unsigned char> bytes;

    int32_t magic = 0, version = 0, sizeField = 0;
    std::vector<Section> sections;
    // The first section of each kind; null when the file has none.
    const Section* xyzs = nullptr;
    const Section* plan = nullptr;
    const Section* strn = nullptr;
    const Section* prim = nullptr;
    const Section* hand = nullptr;

    int32_t vertexCount = 0, planeCount = 0;
    GStringList strings;

    int32_t primSize = 0;  // bytes of PRIM data, the root-offset word included
    int32_t rootOffset = -1;
    bool hasCollisionRoot = false;
    int32_t handStringId = 0, collisionRoot = -1;

    std::vector<Record> records;  // every record reached, main tree first
    std::unique_ptr<Node> root, collision;

    std::vector<Problem> problems;  // at most kProblemsKept before a fatal one, which is always kept, last
    int64_t damageNotKept = 0;      // problems past kProblemsKept, counted only
    int64_t warningsNotKept = 0;

    void Report(Problem problem);
    bool Fatal() const { return !problems.empty() && problems.back().fatal; }
    const unsigned char* PrimData() const { return bytes.data() + prim->DataAt(); }
};

// Takes the file apart, walks the record graph with its checks and reads the trees with the node
// classes. Stops at the first fatal problem.
BzmFile LoadBzm(std::string name, std::vector<unsigned char> bytes);

// The little-endian word at p.
int32_t WordAt(const unsigned char* p);
// A text on one line: bytes outside printable ASCII, and the backslash, as \xNN.
std::string Printable(const std::string& text);
// Printable text with the four characters that markup gives a meaning escaped, for SVG and HTML alike.
std::string MarkupEscaped(const std::string& text);
// The tag as its four letters when they are printable, else as a hex word.
std::string TagName(int32_t tag);
// The class name of a type code, empty for a code without a class.
using ase2bzm::TypeName;

}  // namespace ase2bzm::dump
