// Tests of materials and the cupboard: lookup with its fall-back, texture names and base-name reduction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scene/Cupboard.h"

namespace ase2bzm {
namespace {}  // namespace

// Found by the printer's argument-dependent lookup only in the view's own namespace.
void PrintTo(const MaterialView& m, std::ostream* os) {
    *os << "{at " << m.position << ": " << m.number << ", " << m.subNumber << ", \"" << m.texture() << "\"}";
}

namespace {

Material material(int number, int subNumber, const std::string& texture) {
    Material m;
    m.number = number;
    m.subNumber = subNumber;
    m.setTexture(texture);
    return m;
}

// Registration order of a material 0 with three sub-materials, then a material 1 without any,
// then a second (0, 1) that must never be found.
Cupboard registeredCupboard() {
    Cupboard c;
    c.add(material(0, -1, "zero"));
    c.add(material(0, 0, "zero.0"));
    c.add(material(0, 1, "zero.1"));
    c.add(material(0, 2, "zero.2"));
    c.add(material(1, -1, "one"));
    c.add(material(0, 1, "zero.1 again"));
    c.add(material(2, -1, ""));
    return c;
}

TEST(Cupboard, DefaultMaterial) {
    const MaterialView m = Material().view();
    EXPECT_EQ(m.number, -1);
    EXPECT_EQ(m.subNumber, -1);
    EXPECT_EQ(m.texture(), "");
    EXPECT_EQ(m.red(), 1.0f);
    EXPECT_EQ(m.green(), 1.0f);
    EXPECT_EQ(m.blue(), 1.0f);
}

TEST(Cupboard, FindTakesTheExactPairThenTheFirstWithTheNumber) {
    Cupboard c = registeredCupboard();
    ASSERT_EQ(c.count(), 7);
    struct Case {
        int number, subNumber;
        int position;  // -1: not found
    };
    for (Case k : {Case{0, 1, 2}, Case{0, 2, 3}, Case{0, 0, 1}, Case{0, -1, 0}, Case{0, 5, 0}, Case{1, -1, 4},
                   Case{1, 0, 4}, Case{1, 7, 4}, Case{-1, 0, -1}, Case{-1, -1, -1}, Case{3, -1, -1}, Case{2, 0, 6}}) {
        SCOPED_TRACE(std::to_string(k.number) + ", " + std::to_string(k.subNumber));
        const std::optional<MaterialView> found = c.find(k.number, k.subNumber);
        EXPECT_EQ(found ? found->position : -1, k.position);
    }
}

TEST(Cupboard, FallBackTakesTheFirstOfTheNumberEvenIfItIsASubMaterial) {
    Cupboard c;
    c.add(material(3, 0, "sub"));
    c.add(material(3, -1, "parent"));
    EXPECT_EQ(c.find(3, 9)->texture(), "sub");
    EXPECT_EQ(c.find(3, 9), c.at(0));
    EXPECT_EQ(c.find(3, -1), c.at(1));
}

// The rule itself, by a scan in registration order.
std::optional<MaterialView> firstMatch(const Cupboard& c, int number, int subNumber) {
    for (int i = 0; i < c.count(); ++i)
        if (c.at(i)->number == number && c.at(i)->subNumber == subNumber) return c.at(i);
    for (int i = 0; i < c.count(); ++i)
        if (c.at(i)->number == number) return c.at(i);
    return std::nullopt;
}

// Registration orders the parser makes (numbers and sub-numbers never fall) and ones it never makes; each
// cupboard is checked after every add, against every pair near the registered ones. Every other material is
// plain, as most of a long list are.
TEST(Cupboard, FindGivesTheFirstMatchWhateverTheRegistrationOrder) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> pairs;
    };
    std::vector<std::pair<int, int>> long_run;
    for (int i = 0; i < 40; ++i) long_run.emplace_back(i / 3, i % 3 - 1);
    long_run.emplace_back(4, -1);  // a late second (4, -1)
    long_run.emplace_back(20, 5);
    for (const Case& k :
         {Case{"one material a number, then a sub-material", {{0, -1}, {1, -1}, {2, -1}, {2, 0}, {3, -1}}},
          Case{"one material a number, then a gap", {{5, -1}, {6, -1}, {8, -1}, {9, -1}}},
          Case{"one material a number, then another sub-number", {{0, 2}, {1, 2}, {2, -1}, {3, 2}}},
          Case{"one material a number, then the number again", {{0, -1}, {1, -1}, {1, -1}, {2, 0}}},
          Case{"one material a number, then a fall", {{0, -1}, {1, -1}, {0, 0}, {2, -1}}},
          Case{"as the parser numbers", {{-2, -1}, {-2, 0}, {0, -1}, {0, 0}, {0, 1}, {0, 3}, {1, -1}, {2, -1}, {2, 0}}},
          Case{"equal pairs in a row", {{0, -1}, {0, -1}, {0, 1}, {0, 1}, {1, -1}, {1, -1}}},
          Case{"numbers with gaps", {{0, -1}, {3, 0}, {3, 0}, {7, -1}, {8, -1}}},
          Case{"sub-number falls", {{0, 1}, {0, -1}, {1, -1}, {0, 0}}},
          Case{"number falls", {{2, -1}, {1, -1}, {2, 0}, {1, 0}, {3, -1}}},
          Case{"numbers far apart", {{0, -1}, {1000000, -1}, {1000000, 2}, {1000001, -1}}},
          Case{"extremes", {{kMin, kMin}, {kMin, kMax}, {kMax, 0}, {kMax, kMax}}},
          Case{"order broken late", long_run}}) {
        SCOPED_TRACE(k.name);
        Cupboard c;
        std::vector<MaterialView> stored;
        // Neighbours wrap at the ends of the range, as the numbers read from a file do.
        const auto step = [](int value, int by) { return static_cast<int>(static_cast<unsigned>(value) + by); };
        for (auto [number, subNumber] : k.pairs) {
            const size_t position = stored.size();
            stored.push_back(c.add(material(number, subNumber, position % 2 ? "t" + std::to_string(position) : "")));
            for (auto [n, unused] : k.pairs)
                for (int number2 : {step(n, -1), n, step(n, 1)})
                    for (auto [unused2, s] : k.pairs)
                        for (int sub : {step(s, -1), s, step(s, 1), kMin, kMax}) {
                            SCOPED_TRACE(std::to_string(number2) + ", " + std::to_string(sub));
                            ASSERT_EQ(c.find(number2, sub), firstMatch(c, number2, sub));
                        }
        }
        // What add gave is what the cupboard still gives: same place, numbers and look.
        for (int i = 0; i < c.count(); ++i) {
            const auto p = static_cast<size_t>(i);
            EXPECT_EQ(c.at(i), stored[p]);
            EXPECT_EQ(stored[p].position, i);
            EXPECT_EQ(stored[p].number, k.pairs[p].first);
            EXPECT_EQ(stored[p].subNumber, k.pairs[p].second);
            EXPECT_EQ(stored[p].texture(), p % 2 ? "t" + std::to_string(p) : "");
        }
    }
}

// Long lists fill several of the cupboard's blocks; a number's run of three straddles each block boundary
// that is not a multiple of three (4096 = 3 * 1365 + 1: material 1365 starts at 4095). Most materials are
// plain, as in a long list, a few in between have a texture, and the last ones are plain again.
TEST(Cupboard, LongListsAreFoundAcrossBlocks) {
    constexpr int kNumbers = 5000;
    const auto textureOf = [](size_t position) {
        return position % 997 == 5 && position < 9000 ? "t" + std::to_string(position) : std::string();
    };
    for (const int perNumber : {1, 3}) {
        SCOPED_TRACE(perNumber);
        Cupboard c;
        std::vector<MaterialView> stored;
        for (int n = 0; n < kNumbers; ++n)
            for (int k = 0; k < perNumber; ++k)
                stored.push_back(c.add(material(n, perNumber == 1 ? -1 : k - 1, textureOf(stored.size()))));
        ASSERT_EQ(c.count(), kNumbers * perNumber);
        for (int n = 0; n < kNumbers; ++n) {
            const size_t first = static_cast<size_t>(n) * static_cast<size_t>(perNumber);
            // A sub-number none has falls back to the first of the number.
            ASSERT_EQ(c.find(n, 7), stored[first]) << n;
            for (int k = 0; k < perNumber; ++k)
                ASSERT_EQ(c.find(n, perNumber == 1 ? -1 : k - 1), stored[first + static_cast<size_t>(k)]) << n;
        }
        EXPECT_EQ(c.find(kNumbers, -1), std::nullopt);
        EXPECT_EQ(c.find(-1, -1), std::nullopt);
        for (int i = 0; i < c.count(); ++i) {
            ASSERT_EQ(c.at(i), stored[static_cast<size_t>(i)]);
            ASSERT_EQ(c.at(i)->position, i);
            ASSERT_EQ(c.at(i)->texture(), textureOf(static_cast<size_t>(i))) << i;
        }
    }
}

// A long list of one plain material a number keeps no record of each; the first sub-material makes it write
// them all out, across blocks, with the numbers they had.
TEST(Cupboard, ALongListWithoutSubMaterialsKeepsItsNumbersWhenASubMaterialComes) {
    constexpr int kNumbers = 5000;
    Cupboard c;
    for (int n = 0; n < kNumbers; ++n) c.add(material(n + 10, -1, ""));
    c.add(material(kNumbers + 9, 0, "sub"));
    c.add(material(kNumbers + 10, -1, "after"));
    ASSERT_EQ(c.count(), kNumbers + 2);
    for (int n = 0; n < kNumbers; ++n) {
        ASSERT_EQ(c.at(n)->number, n + 10) << n;
        ASSERT_EQ(c.at(n)->subNumber, -1) << n;
        ASSERT_EQ(c.find(n + 10, 3)->position, n) << n;
    }
    EXPECT_EQ(c.find(kNumbers + 9, 0)->position, kNumbers);
    EXPECT_EQ(c.find(kNumbers + 9, 0)->texture(), "sub");
    EXPECT_EQ(c.find(kNumbers + 9, -1)->position, kNumbers - 1);
    EXPECT_EQ(c.find(kNumbers + 10, 0)->texture(), "after");
    EXPECT_EQ(c.find(9, -1), std::nullopt);
    EXPECT_EQ(c.find(kNumbers + 11, -1), std::nullopt);
}

TEST(Cupboard, TextureNameIsZeroOnlyWhenNoMaterialIsFound) {
    Cupboard c = registeredCupboard();
    EXPECT_EQ(c.textureName(0, 1), "zero.1");
    EXPECT_EQ(c.textureName(0, 9), "zero");
    EXPECT_EQ(c.textureName(-1, 0), "0");
    EXPECT_EQ(c.textureName(5, 5), "0");
    EXPECT_EQ(c.textureName(2, 4), "");  // found, with an empty texture
    EXPECT_EQ(Cupboard().textureName(0, 0), "0");
}

TEST(Cupboard, AtIsBounded) {
    Cupboard c = registeredCupboard();
    EXPECT_EQ(c.at(-1), std::nullopt);
    EXPECT_EQ(c.at(7), std::nullopt);
    EXPECT_EQ(c.at(6)->number, 2);
}

TEST(Cupboard, SetTextureCopiesTheText) {
    std::string path = "C:\\maps\\a.tga";
    Material m;
    m.setTexture(path);
    path[0] = 'D';
    EXPECT_EQ(m.view().texture(), "C:\\maps\\a.tga");
    m.setTexture("second.tga");
    EXPECT_EQ(m.view().texture(), "second.tga");
}

// A material keeps white and no texture without holding anything; a colour or texture once given is kept
// as given, white and empty included.
TEST(Cupboard, ColourAndTextureAreKeptAsLastGiven) {
    Material m;
    m.setColour(1, 1, 1);
    m.setTexture("");
    EXPECT_EQ(m.view().red(), 1.0f);
    EXPECT_EQ(m.view().texture(), "");
    m.setColour(0.5f, -0.0f, 2);
    EXPECT_EQ(m.view().red(), 0.5f);
    EXPECT_TRUE(std::signbit(m.view().green()));
    EXPECT_EQ(m.view().blue(), 2.0f);
    EXPECT_EQ(m.view().texture(), "");
    m.setTexture("a.tga");
    m.setColour(1, 1, 1);
    EXPECT_EQ(m.view().red(), 1.0f);
    EXPECT_EQ(m.view().green(), 1.0f);
    EXPECT_EQ(m.view().blue(), 1.0f);
    EXPECT_EQ(m.view().texture(), "a.tga");
    m.setTexture("");
    EXPECT_EQ(m.view().texture(), "");
    Material textured;
    textured.setTexture("b.tga");
    EXPECT_EQ(textured.view().red(), 1.0f);
    EXPECT_EQ(textured.view().texture(), "b.tga");
}

struct ReduceCase {
    const char* path;
    const char* base;
};

void PrintTo(const ReduceCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class ReduceTextureName : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(ReduceTextureName, KeepsTheBaseNameAfterTheLastBackslash) {
    MaterialLook look;
    look.texture = GetParam().path;
    look.reduceTexture();
    EXPECT_EQ(look.texture, GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(Cupboard, ReduceTextureName,
                         ::testing::Values(ReduceCase{"C:\\maps\\brick.tga", "brick"}, ReduceCase{"brick.tga", "brick"},
                                           ReduceCase{"C:\\maps.old\\wall.old.tga", "wall"},
                                           ReduceCase{"maps/brick.tga", "maps/brick"}, ReduceCase{"C:\\maps\\", ""},
                                           ReduceCase{"C:\\maps\\noext", "noext"}, ReduceCase{"noext", "noext"},
                                           ReduceCase{"", ""}, ReduceCase{".hidden", ""},
                                           ReduceCase{"..\\..\\tex\\a b.c.d", "a b"},
                                           ReduceCase{"textures/gothic/wall", "textures/gothic/wall"},
                                           ReduceCase{"\\", ""}, ReduceCase{"CLIPPER", "CLIPPER"},
                                           ReduceCase{"x\\Clipper", "Clipper"}));

TEST(Cupboard, ReduceTextureNamesReachesEveryMaterialInOrder) {
    Cupboard c;
    c.add(material(0, -1, "C:\\a\\first.tga"));
    c.add(material(0, 0, "second.bmp"));
    c.add(material(1, -1, ""));
    c.reduceTextureNames();
    EXPECT_EQ(c.at(0)->texture(), "first");
    EXPECT_EQ(c.at(1)->texture(), "second");
    EXPECT_EQ(c.at(2)->texture(), "");
    EXPECT_EQ(c.textureName(0, 7), "first");
}

}  // namespace
}  // namespace ase2bzm
