// Test helper: BZM files assembled word by word, section by section.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "output/RecordIO.h"
#include "support/Bytes.h"

namespace ase2bzm::test {

// Sections are written in the canonical order unless `order` says otherwise; PRIM records are
// appended children first, and Add returns the PRIM offset each record lands at.
class BzmBuilder {
public:
    struct Quad {
        float v[4];
    };
    std::vector<Quad> vertices;  // w, x, y, z as written
    std::vector<Quad> planes;    // a, b, c, d as written
    std::vector<std::string> strings;
    std::vector<int32_t> prim;  // PRIM data after the root-offset word
    int32_t root = -1;
    bool hand = false;
    int32_t handStringId = 0, handRoot = -1;
    std::string order = "XYZS PLAN STRN PRIM HAND";

    // Words may be given as signed or unsigned numbers, such as float bit patterns.
    int32_t Add(std::initializer_list<int64_t> words) {
        const int32_t at = 4 + 4 * static_cast<int32_t>(prim.size());
        for (int64_t w : words) prim.push_back(static_cast<int32_t>(w));
        return at;
    }
    int32_t Add(const std::vector<int32_t>& words) {
        const int32_t at = 4 + 4 * static_cast<int32_t>(prim.size());
        prim.insert(prim.end(), words.begin(), words.end());
        return at;
    }

    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> out;
        Word(out, kTagBZM4);
        Word(out, 1);
        Word(out, 0);  // size field, set below
        std::istringstream tags(order);
        std::string tag;
        while (tags >> tag) {
            if (tag == "XYZS") Pool(out, kTagXYZS, vertices);
            if (tag == "PLAN") Pool(out, kTagPLAN, planes);
            if (tag == "STRN") Strings(out);
            if (tag == "PRIM") {
                Word(out, kTagPRIM);
                Word(out, 0);
                Word(out, 4 + 4 * static_cast<int32_t>(prim.size()));
                Word(out, root);
                for (int32_t w : prim) Word(out, w);
            }
            if (tag == "HAND" && hand) {
                Word(out, kTagHAND);
                Word(out, 0);
                Word(out, 8);
                Word(out, handStringId);
                Word(out, handRoot);
            }
        }
        Patch(out, 8, static_cast<int32_t>(out.size()) - 12);
        return out;
    }

    static void Word(test::Bytes& out, int32_t w) { appendWord(out, static_cast<uint32_t>(w)); }
    static void Patch(test::Bytes& bytes, size_t at, int32_t w) { patchWord(bytes, at, static_cast<uint32_t>(w)); }

private:
    static void Pool(std::vector<unsigned char>& out, int32_t tag, const std::vector<Quad>& entries) {
        Word(out, tag);
        Word(out, 0);
        Word(out, 16 * static_cast<int32_t>(entries.size()));
        for (const Quad& q : entries)
            for (float f : q.v) Word(out, static_cast<int32_t>(fw(f)));
    }
    void Strings(std::vector<unsigned char>& out) const {
        std::vector<unsigned char> data;
        for (const std::string& s : strings) {
            data.insert(data.end(), s.begin(), s.end());
            data.push_back(0);
        }
        data.push_back(0x7F);
        Word(out, kTagSTRN);
        Word(out, 0);
        Word(out, static_cast<int32_t>(data.size()));
        while (data.size() % 4 != 0) data.push_back(0x20);
        out.insert(out.end(), data.begin(), data.end());
    }
};

// The one-triangle brick scene's file: one textured triangle under a Node5 under a Node6, 220 bytes.
// PRIM data starts at file offset 132; the Node81F lies at PRIM offset 4, the Node5 at 56, the Node6 at 76.
inline BzmBuilder BrickTriangle() {
    BzmBuilder b;
    b.vertices = {{{0, 0, 0, 0}}, {{0, 1, 0, 0}}, {{0, 0, 1, 0}}};
    b.planes = {{{0, 0, 1, -0.0f}}};
    b.strings = {"brick"};
    const int32_t poly = b.Add({0x81F, 0, static_cast<int32_t>(0xFF007FFFu), 3, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    const int32_t group = b.Add({5, poly, 5, 0, 3});
    b.root = b.Add({6, 0, group});
    return b;
}

}  // namespace ase2bzm::test
