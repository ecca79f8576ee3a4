// The sink binding: trace writes to the bound stream reach its sink, under the stream's lock, and every other
// stream, or the same one once unbound, is written through stdio.
#include "core/TraceSink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "support/Files.h"

namespace ase2bzm {
namespace {

// Keeps what it is given, and whether another thread could take the stream's lock meanwhile.
class RecordingSink final : public TraceSink {
public:
    explicit RecordingSink(std::FILE* stream) : stream_(stream) {}
    void put(const char* data, size_t size) override {
        bytes.append(data, size);
        std::thread other([this] {
            if (::ftrylockfile(stream_) == 0) {
                unlockedPuts++;
                ::funlockfile(stream_);
            }
        });
        other.join();
    }
    std::string bytes;
    int unlockedPuts = 0;

private:
    std::FILE* stream_;
};

TEST(TraceSink, BoundStreamWritesGoToTheSinkAndOthersToStdio) {
    std::FILE* bound = std::tmpfile();
    std::FILE* other = std::tmpfile();
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(other, nullptr);
    RecordingSink sink(bound), second(other);
    ASSERT_TRUE(TraceSink::bind(bound, &sink));
    EXPECT_FALSE(TraceSink::bind(other, &second)) << "one stream is bound at a time";

    RunContext& r = run();
    const RunContext saved = r;
    r.logFile = bound;
    r.verbose = true;
    TraceLine line;
    line.appendText("line ").appendInt(7, 3).appendText("\n");
    EXPECT_TRUE(line.write(bound));
    logText("text\n");
    logf("count %d, %s\n", 12, "named");
    EXPECT_EQ(writeTrace(other, "elsewhere\n", 10), 10u);
    EXPECT_EQ(writeTrace(bound, "", 0), 0u);

    TraceSink::unbind(&second);  // not the bound one: nothing changes
    EXPECT_EQ(writeTrace(bound, "still\n", 6), 6u);
    TraceSink::unbind(&sink);
    EXPECT_EQ(writeTrace(bound, "stdio\n", 6), 6u);
    EXPECT_TRUE(TraceSink::bind(other, &second)) << "the slot is free again once unbound";
    TraceSink::unbind(&second);
    r = saved;

    EXPECT_EQ(sink.bytes, "line   7\ntext\ncount 12, named\nstill\n");
    EXPECT_EQ(sink.unlockedPuts, 0) << "a put ran without the stream's lock";
    EXPECT_EQ(second.bytes, "");
    EXPECT_EQ(test::readAll(bound), "stdio\n");
    EXPECT_EQ(test::readAll(other), "elsewhere\n");
    std::fclose(bound);
    std::fclose(other);
}

}  // namespace
}  // namespace ase2bzm
