// Held traces give their bytes back in writing order through splices and the spill file, report a spill file
// that cannot be read back, and leave no file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/HeldTrace.h"
#include "support/Files.h"
#include "support/WaitFor.h"

namespace ase2bzm {
namespace {

// `count` bytes that differ from one block to the next, so that a block out of place shows.
std::string pattern(char tag, size_t count) {
    std::string text(count, tag);
    for (size_t i = 0; i < count; i += 97) text[i] = static_cast<char>('0' + (i / kHeldBlockBytes) % 10);
    return text;
}

void put(HeldTrace& held, const std::string& text) {
    ASSERT_NE(held.stream(), nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), held.stream()), text.size());
}

// Lines numbered in writing order.
std::vector<std::string> numberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(std::to_string(i) + std::string(i % 29, '.') + "\n");
    return lines;
}

// Where an open descriptor's file lies; an unlinked one's name ends in " (deleted)".
std::string linkOf(int fd) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// Three levels as the build makes them: `top` is a back subtree's trace, `middle` the back subtree of a pair
// inside it, `inner` one inside that; each is spliced where its front ended, and the writer goes on behind it.
TEST(HeldTrace, SplicedLevelsComeOutInWritingOrder) {
    struct Case {
        const char* name;
        size_t cap;
        bool spills;
    };
    const Case cases[] = {{"in memory", size_t{1} << 30, false}, {"past a cap of nothing", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        TraceStore store(dir.path().string(), c.cap);
        const std::string longInner = pattern('i', 3 * kHeldBlockBytes + 17);
        HeldTrace top(store);
        put(top, "top front\n");
        {
            HeldTrace middle(store);
            put(middle, pattern('m', kHeldBlockBytes - 5));  // the next write crosses into a second block
            put(middle, "middle front\n");
            {
                HeldTrace inner(store);
                put(inner, longInner);
                inner.park();
                inner.spliceInto(middle);
                // Spliced away, it holds nothing more.
                std::FILE* none = std::tmpfile();
                EXPECT_TRUE(inner.writeTo(none));
                EXPECT_EQ(test::readAll(none), "");
                std::fclose(none);
            }
            put(middle, "middle after inner\n");
            middle.park();
            middle.spliceInto(top);
        }
        put(top, "top after middle\n");
        std::FILE* trace = std::tmpfile();
        ASSERT_NE(trace, nullptr);
        std::fputs("before\n", trace);
        EXPECT_TRUE(top.writeTo(trace));
        const std::string expected = "before\ntop front\n" + pattern('m', kHeldBlockBytes - 5) + "middle front\n" +
                                     longInner + "middle after inner\ntop after middle\n";
        const std::string got = test::readAll(trace);
        std::fclose(trace);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "the bytes differ";
        EXPECT_EQ(store.spilledBytes() > 0, c.spills);
        EXPECT_EQ(store.error(), 0);
    }
}

// Handed over while its writer goes on, a trace gives what it held and then everything written or spliced
// into it, in writing order.
TEST(HeldTrace, HandedOverWhileWrittenItGoesOnStraightToTheHead) {
    for (const size_t cap : {size_t{1} << 30, size_t{0}}) {
        SCOPED_TRACE(cap);
        test::ScratchDir dir;
        TraceStore store(dir.path().string(), cap);
        std::FILE* trace = std::tmpfile();
        ASSERT_NE(trace, nullptr);
        std::fputs("front\n", trace);
        HeldTrace held(store);
        // Long enough to fill blocks while the hand-over reads them.
        std::string expected = "front\n";
        const std::vector<std::string> lines = numberedLines(40000);
        for (const std::string& line : lines) expected += line;
        std::atomic<int> written{0};
        std::thread writer([&] {
            for (const std::string& line : lines) {
                std::fwrite(line.data(), 1, line.size(), held.stream());
                written.fetch_add(1, std::memory_order_relaxed);
            }
        });
        // Handed over once there are blocks to give, with the writer still going.
        EXPECT_TRUE(test::waitFor([&] { return written.load(std::memory_order_relaxed) >= 5000; }, 10));
        EXPECT_TRUE(held.handOver(trace));
        writer.join();
        EXPECT_EQ(held.head(), trace);
        {
            HeldTrace inner(store);
            put(inner, pattern('s', 2 * kHeldBlockBytes + 3));
            inner.spliceInto(held);
        }
        expected += pattern('s', 2 * kHeldBlockBytes + 3);
        put(held, "after\n");
        expected += "after\n";
        EXPECT_TRUE(held.writeTo(trace));
        const std::string got = test::readAll(trace);
        std::fclose(trace);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "the bytes differ";
        EXPECT_EQ(store.error(), 0);
    }
}

// The front's thread writes the held trace out, much of it read back from the spill file, while the back's thread
// goes on writing past a cap of nothing, where a full block is spilled and refilled. A block the hand-over took
// pieces of while it was open must not be refilled before they are out. A splice leaves such a piece behind the
// spilled ones, where the writer has time to fill the rest of its block. Repeated, as the race needs the writer
// to get there first.
TEST(HeldTrace, HandOverAgainstASpillingWriterKeepsEveryByte) {
    const std::vector<std::string> lines = numberedLines(30000);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        test::ScratchDir dir;
        TraceStore store(dir.path().string(), 0);
        HeldTrace held(store);
        std::string expected = "front\n" + pattern('h', 40 * kHeldBlockBytes + 1000);
        put(held, expected.substr(6));
        {
            HeldTrace inner(store);
            const std::string spliced = pattern('s', 2 * kHeldBlockBytes + 5);
            put(inner, spliced);
            inner.spliceInto(held);
            expected += spliced;
        }
        ASSERT_GT(store.spilledBytes(), 40 * kHeldBlockBytes);
        for (const std::string& line : lines) expected += line;
        std::FILE* trace = std::tmpfile();
        ASSERT_NE(trace, nullptr);
        std::fputs("front\n", trace);
        // The writer starts as the hand-over does: it fills the rest of the open block while the spilled blocks
        // ahead of that block's piece are read back.
        std::atomic<bool> go{false};
        std::thread writer([&] {
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            for (const std::string& line : lines) std::fwrite(line.data(), 1, line.size(), held.stream());
        });
        go.store(true, std::memory_order_release);
        EXPECT_TRUE(held.handOver(trace));
        writer.join();
        EXPECT_TRUE(held.writeTo(trace));
        const std::string got = test::readAll(trace);
        std::fclose(trace);
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_TRUE(got == expected) << "the bytes differ from byte "
                                     << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
        EXPECT_EQ(store.error(), 0);
    }
}

TEST(HeldTrace, SpilledBytesThatCannotBeReadBackAreReported) {
    test::ScratchDir dir;
    TraceStore store(dir.path().string(), 0);
    HeldTrace held(store);
    put(held, pattern('x', 3 * kHeldBlockBytes));
    ASSERT_GT(store.spilledBytes(), 0u);
    ASSERT_EQ(store.error(), 0);
    // The file cut short under the store: its reads end early.
    ASSERT_EQ(::ftruncate(store.spillDescriptor(), 0), 0);
    std::FILE* trace = std::tmpfile();
    EXPECT_FALSE(held.writeTo(trace));
    std::fclose(trace);
    EXPECT_EQ(store.error(), EIO);
}

// The spill file has no name from the start, next to the trace or else in TMPDIR; and the room of bytes read
// back serves the next ones, so the file does not grow with every trace held in turn.
// Closed aside only when no held bytes are in it; a later spill makes a new file that reads back whole.
TEST(HeldTrace, SpillFileClosedAsideIsMadeAgainWhenNeeded) {
    test::ScratchDir dir;
    TraceStore store(dir.path().string(), 0);
    const std::string first = pattern('a', 3 * kHeldBlockBytes), second = pattern('b', 3 * kHeldBlockBytes);
    {
        HeldTrace held(store);
        put(held, first);
        const int fd = store.spillDescriptor();
        ASSERT_GE(fd, 0);
        store.closeSpillFileAside();  // its blocks are still held
        EXPECT_EQ(store.spillDescriptor(), fd);
        std::FILE* trace = std::tmpfile();
        EXPECT_TRUE(held.writeTo(trace));
        EXPECT_TRUE(test::readAll(trace) == first);
        std::fclose(trace);
    }
    store.closeSpillFileAside();
    EXPECT_EQ(store.spillDescriptor(), -1);
    const uint64_t spilledBefore = store.spilledBytes();
    HeldTrace again(store);
    put(again, second);
    EXPECT_GE(store.spillDescriptor(), 0);
    std::FILE* trace = std::tmpfile();
    EXPECT_TRUE(again.writeTo(trace));
    EXPECT_TRUE(test::readAll(trace) == second);
    std::fclose(trace);
    EXPECT_EQ(store.error(), 0);
    EXPECT_GT(store.spilledBytes(), spilledBefore);
}

TEST(HeldTrace, SpillFileLeavesNothingAndReusesItsRoom) {
    test::ScratchDir traceDir, temporaryDir;
    const char* savedTemporary = std::getenv("TMPDIR");
    const std::string saved = savedTemporary ? savedTemporary : "";
    ASSERT_EQ(::setenv("TMPDIR", temporaryDir.path().c_str(), 1), 0);
    struct Case {
        std::string spillDirectory;
        std::filesystem::path expectedIn;
    };
    const Case cases[] = {{traceDir.path().string(), traceDir.path()},
                          {(traceDir.path() / "missing").string(), temporaryDir.path()},
                          {"", temporaryDir.path()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spillDirectory);
        {
            TraceStore store(c.spillDirectory, 0);
            off_t firstSize = 0;
            for (int round = 0; round < 2; ++round) {
                HeldTrace held(store);
                const std::string text = pattern(static_cast<char>('a' + round), 4 * kHeldBlockBytes);
                put(held, text);
                ASSERT_GE(store.spillDescriptor(), 0);
                const std::string link = linkOf(store.spillDescriptor());
                EXPECT_EQ(link.rfind(c.expectedIn.string() + "/", 0), 0u) << link;
                EXPECT_NE(link.find("(deleted)"), std::string::npos) << link;
                EXPECT_TRUE(std::filesystem::is_empty(traceDir.path()));
                EXPECT_TRUE(std::filesystem::is_empty(temporaryDir.path()));
                std::FILE* trace = std::tmpfile();
                EXPECT_TRUE(held.writeTo(trace));
                EXPECT_TRUE(test::readAll(trace) == text);
                std::fclose(trace);
                struct stat status {};
                ASSERT_EQ(::fstat(store.spillDescriptor(), &status), 0);
                if (round == 0) firstSize = status.st_size;
                EXPECT_GT(status.st_size, 0);
                EXPECT_EQ(status.st_size, firstSize);
            }
        }
        EXPECT_TRUE(std::filesystem::is_empty(traceDir.path()));
        EXPECT_TRUE(std::filesystem::is_empty(temporaryDir.path()));
    }
    if (savedTemporary)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// Only a trace that is a regular file has its folder take the spill file: beside a pipe or a device (/dev for
// /dev/null) the held bytes go to TMPDIR, else /tmp.
TEST(HeldTrace, SpillDirectoryIsTheFolderOfARegularTraceOnly) {
    test::ScratchDir dir;
    const std::string folder = dir.path().string();
    test::writeFile(dir.path() / "trace.txt", "");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "sub");
    struct Case {
        std::string trace, expected;
    };
    const Case cases[] = {
        {folder + "/trace.txt", folder}, {folder + "/pipe", ""}, {folder + "/sub", ""},
        {folder + "/missing.txt", ""},   {"/dev/null", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TraceStore::spillDirectoryFor(c.trace), c.expected) << c.trace;
    // A relative path without a folder is in the working directory.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(TraceStore::spillDirectoryFor("trace.txt"), ".");
    std::filesystem::current_path(saved);
}

}  // namespace
}  // namespace ase2bzm
