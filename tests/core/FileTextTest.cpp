// Whole input files held as text: mapped regular files, read pipes and empty files, and the failures.
#include "core/FileText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/Files.h"

namespace ase2bzm {
namespace {

std::string patterned(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);  // NUL bytes included
    return bytes;
}

// Sizes around a page, since a mapping ends on one; each text outlives its file's name.
TEST(FileText, RegularFilesAreHeldWholeAfterTheyAreRemoved) {
    test::ScratchDir dir;
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{70001}}) {
        SCOPED_TRACE(size);
        const auto path = dir.path() / ("in" + std::to_string(size));
        const std::string bytes = patterned(size);
        test::writeFile(path, bytes);
        FileText text;
        ASSERT_TRUE(text.load(path.c_str()));
        std::filesystem::remove(path);
        EXPECT_EQ(text.view(), bytes);
        text.release();
        EXPECT_EQ(text.view(), "");
    }
}

TEST(FileText, PipesAreReadWhole) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes = patterned(5000);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(close(fds[1]), 0);
    FileText text;
    ASSERT_TRUE(text.load(("/dev/fd/" + std::to_string(fds[0])).c_str()));
    EXPECT_EQ(text.view(), bytes);
    close(fds[0]);
}

// A failed load leaves no text, not even what an earlier load held.
TEST(FileText, FailuresTellWhyAndHoldNothing) {
    test::ScratchDir dir;
    const auto kept = dir.path() / "kept";
    test::writeFile(kept, "kept");
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& k : {Case{dir.path().string(), EISDIR}, Case{(dir.path() / "missing").string(), ENOENT}}) {
        SCOPED_TRACE(k.path);
        FileText text;
        ASSERT_TRUE(text.load(kept.c_str()));
        errno = 0;
        EXPECT_FALSE(text.load(k.path.c_str()));
        EXPECT_EQ(errno, k.error);
        EXPECT_EQ(text.view(), "");
    }
}

}  // namespace
}  // namespace ase2bzm
