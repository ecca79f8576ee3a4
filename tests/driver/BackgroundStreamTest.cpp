// The background stream: every byte reaches the descriptor once and in order, its thread ends with the stream,
// and a write that fails makes the close fail with the write's errno.
#include "level/BackgroundStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "support/Files.h"
#include "support/WaitFor.h"

namespace ase2bzm {
namespace {

using test::readFile;
using test::ScratchDir;

constexpr size_t kChunk = kBackgroundChunkBytes;
constexpr size_t kRing = kBackgroundChunks * kBackgroundChunkBytes;
constexpr size_t kStage = kBackgroundStageBytes;
// A deadline only for a stream whose thread never ends; the kernel's count follows the join within milliseconds.
constexpr double kThreadEndSeconds = 10;

// Bytes that do not repeat with any short period, so a piece lost, written twice or out of order shows.
std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The threads of this process, as the kernel counts them.
int threadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return -1;
}

std::FILE* openOn(const char* path, int flags) {
    const int fd = ::open(path, flags, 0644);
    EXPECT_GE(fd, 0) << path;
    return fd < 0 ? nullptr : openBackgroundStream(fd);
}

TEST(BackgroundStream, WritesOfEverySizeArriveWholeAndInOrder) {
    struct Case {
        const char* name;
        std::vector<size_t> writes;
    };
    const std::vector<Case> cases = {
        {"nothing", {}},
        {"a few bytes, sent only at the close", {1, 2, 3}},
        {"small writes across chunk boundaries", std::vector<size_t>(3 * kChunk / 97 + 5, 97)},
        {"whole chunks", {kChunk, kChunk, kChunk}},
        {"one write longer than the ring", {2 * kRing + 5}},
        {"a byte short of a chunk, then one over it", {kChunk - 1, kChunk + 1, 1, kRing + kChunk - 1}},
        // Long copies go their own way: from odd places in a chunk, with odd tails, up to a chunk's end.
        {"long writes at odd places", {3, 4096 + 13, 5, 65 * 64 + 7, 4095, 4096, kChunk - 3 - 4109 - 5 - 4167}},
        // Writes of a stage and more skip it, after what it holds: at odd places too, up to a chunk's end.
        {"writes around the stage's size",
         {3, kStage + 13, 5, 2 * kStage + 65 * 64 + 7, kStage - 1, kStage, kChunk - 5 * kStage - 4187}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t total = 0;
        for (size_t n : c.writes) total += n;
        const std::string bytes = pattern(total);
        ScratchDir dir;
        const std::string path = (dir.path() / "out").string();
        std::FILE* f = openOn(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_NE(f, nullptr);
        // Counted while open rather than before: a sanitizer's runtime may start a thread of its own with the first.
        const int threadsOpen = threadCount();
        size_t at = 0;
        for (size_t n : c.writes) {
            ASSERT_EQ(std::fwrite(bytes.data() + at, 1, n, f), n);
            at += n;
            ASSERT_EQ(std::ftell(f), static_cast<long>(at));
        }
        EXPECT_EQ(std::fflush(f), 0);
        EXPECT_EQ(std::fclose(f), 0);
        // The kernel drops a joined thread from the count a little after the join returns.
        EXPECT_TRUE(test::waitFor([&] { return threadCount() == threadsOpen - 1; }, kThreadEndSeconds))
            << threadCount() << " threads, " << threadsOpen << " while the stream was open";
        EXPECT_TRUE(readFile(path) == bytes) << "the file differs from what was written";
    }
}

// Short writes gather in the stage and long ones go to the ring past it: every kind of trace write, mixed, must
// land in the order it was made.
TEST(BackgroundStream, TraceLinesAndStdioWritesKeepTheirOrder) {
    ScratchDir dir;
    const std::string path = (dir.path() / "out").string();
    std::FILE* f = openOn(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_NE(f, nullptr);
    RunContext& r = run();
    const RunContext saved = r;
    r.logFile = f;
    r.verbose = true;
    const std::string block = pattern(kChunk / 3);
    const std::string longName(700, 'n');  // past the formatted line's buffer
    std::string expected;
    TraceLine line;
    for (int i = 0; i < 40000; ++i) {
        std::fprintf(f, "line %d\n", i);
        expected += "line " + std::to_string(i) + "\n";
        line.appendText("traced ").appendInt(i, 5).appendText("\n");
        line.write(f);
        char traced[16];
        std::snprintf(traced, sizeof traced, "traced %5d\n", i);
        expected += traced;
        logText("text\n");
        logf("logged %d\n", -i);
        expected += "text\nlogged " + std::to_string(-i) + "\n";
        if (i % 1000 == 0) {
            std::fwrite(block.data(), 1, block.size(), f);
            logf("[%s]\n", longName.c_str());
            expected += block + "[" + longName + "]\n";
        }
    }
    r = saved;
    ASSERT_GT(expected.size(), 2 * kRing);
    EXPECT_EQ(std::ftell(f), static_cast<long>(expected.size()));
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_TRUE(readFile(path) == expected) << "the file differs from what was written";
}

// The writes themselves succeed, later bytes are dropped without the caller waiting on them, and the close
// reports what the kernel said.
TEST(BackgroundStream, FailedWriteFailsTheCloseWithItsErrno) {
    for (const size_t size : {size_t{100}, 3 * kRing + 7}) {
        SCOPED_TRACE(size);
        std::FILE* f = openOn("/dev/full", O_WRONLY);
        ASSERT_NE(f, nullptr);
        const std::string bytes = pattern(size);
        for (size_t at = 0; at < size; at += 1000) {
            const size_t n = std::min<size_t>(1000, size - at);
            ASSERT_EQ(std::fwrite(bytes.data() + at, 1, n, f), n);
        }
        EXPECT_EQ(std::ferror(f), 0);
        EXPECT_EQ(std::ftell(f), static_cast<long>(size));
        errno = 0;
        EXPECT_EQ(std::fclose(f), EOF);
        EXPECT_EQ(errno, ENOSPC);
    }
}

}  // namespace
}  // namespace ase2bzm
