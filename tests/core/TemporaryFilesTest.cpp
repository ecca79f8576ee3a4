// The temporary file's name beside its target, and the file made from it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "core/TemporaryFiles.h"
#include "support/Files.h"

namespace ase2bzm {
namespace {

TEST(TemporaryPattern, HiddenBesideTheTargetAndWithinTheSystemsLimits) {
    const std::string longest(NAME_MAX, 'n');
    // A folder that leaves room for a name of only 20 bytes in a path the system takes.
    const std::string deep = "/" + std::string(PATH_MAX - 1 - 1 - 1 - 20, 'd');
    struct Case {
        std::string target, pattern;
    } cases[] = {
        {"out.bzm", "./.out.bzm.XXXXXX"},
        {"levels/out.bzm", "levels/.out.bzm.XXXXXX"},
        {"/out.bzm", "/.out.bzm.XXXXXX"},
        // The name keeps as much as fits with the dot in front and the eight characters behind.
        {longest, "./." + longest.substr(0, NAME_MAX - 8) + ".XXXXXX"},
        {std::string(NAME_MAX - 8, 'k'), "./." + std::string(NAME_MAX - 8, 'k') + ".XXXXXX"},
        {deep + "/" + std::string(20, 'p'), deep + "/." + std::string(20 - 8, 'p') + ".XXXXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.substr(0, 40));
        const std::string pattern = temporaryPattern(c.target);
        EXPECT_EQ(pattern, c.pattern);
        EXPECT_LE(pattern.size() - pattern.rfind('/') - 1, size_t{NAME_MAX});
        EXPECT_LT(pattern.size(), size_t{PATH_MAX});
    }
}

TEST(CreateTemporary, MakesANewPrivateFileEachTime) {
    test::ScratchDir dir;
    const std::string target = (dir.path() / "level.bzm").string();
    std::string first, second;
    int firstSlot = -1, secondSlot = -1;
    const int a = createTemporary(target, first, firstSlot);
    const int b = createTemporary(target, second, secondSlot);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with((dir.path() / ".level.bzm.").string())) << first;
    struct stat made {};
    ASSERT_EQ(::stat(first.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    ::close(a);
    ::close(b);
    releaseTemporary(firstSlot);
    releaseTemporary(secondSlot);

    std::string none;
    int slot = 0;
    EXPECT_EQ(createTemporary((dir.path() / "missing/level.bzm").string(), none, slot), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(slot, -1);
}

}  // namespace
}  // namespace ase2bzm
