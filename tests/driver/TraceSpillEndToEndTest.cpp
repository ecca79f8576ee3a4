// Where held traces spill when the trace is a pipe: in TMPDIR, never beside the pipe, and the trace that comes
// out of the pipe is the one a regular file gets.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/ConverterRun.h"
#include "support/ChildProcess.h"
#include "support/WaitFor.h"

namespace ase2bzm::e2e {
namespace {

using test::ChildProcess;

constexpr double kWaitSeconds = 30;

// The folders of the unlinked files the process has open past its standard streams, as /proc shows them
// ("/dir/#123 (deleted)").
std::vector<fs::path> unlinkedFolders(pid_t pid) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (std::stoi(entry.path().filename().string()) <= 2) continue;
        const std::string link = fs::read_symlink(entry.path(), error).string();
        const std::string deleted = " (deleted)";
        if (error || !link.ends_with(deleted)) continue;
        folders.push_back(fs::path(link.substr(0, link.size() - deleted.size())).parent_path());
    }
    return folders;
}

// Sets an environment variable for the scope, then restores it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (had_)
            ::setenv(name_, saved_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// The reader of the pipe stops while the run holds back subtrees' traces on four threads: the held bytes pass
// the store's memory and go to a spill file, which must lie in TMPDIR and not in the pipe's folder.
TEST(TraceSpill, PipeTraceSpillsIntoTemporaryFolderNotBesideThePipe) {
    const std::string scene = crossingSoup(300);
    Workspace regular;
    regular.put("scene.ase", scene);
    const RunResult whole = regular.run({"-j", "4", "scene.ase", "out.bzm"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string expectedTrace = readFile(regular.log());
    ASSERT_GT(expectedTrace.size(), size_t{4} << 20);

    Workspace ws;
    ws.put("scene.ase", scene);
    const fs::path pipePath = ws.work() / "trace.pipe";
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
    // Open first, so that the run finds a reader and writes into the pipe.
    const int reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    test::ScratchDir temporary;
    std::vector<fs::path> seen;
    std::string trace;
    int status = -1;
    {
        ScopedVariable tmpdir("TMPDIR", temporary.path().string());
        ChildProcess child(
            {{ASE2BZM_EXE, "-j", "4", "--trace", "trace.pipe", "scene.ase", "out.bzm"}, ws.work(), {}, {}});
        // Only the two folders count: the child may hold the unlinked files of its captured streams too.
        const bool spilled = test::waitFor(
            [&] {
                for (const fs::path& folder : unlinkedFolders(child.pid()))
                    if (folder == temporary.path() || folder == ws.work()) seen.push_back(folder);
                return !seen.empty() || !child.running();
            },
            kWaitSeconds);
        EXPECT_TRUE(spilled);
        // Drained to its end, which comes when the run closes the trace.
        for (;;) {
            char buffer[1 << 16];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) {
                trace.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                if (!child.running()) break;
                pollfd wait{reader, POLLIN, 0};
                ::poll(&wait, 1, 10);
            } else if (errno == EAGAIN || errno == EINTR) {
                pollfd wait{reader, POLLIN, 0};
                ::poll(&wait, 1, 10);
            } else {
                ADD_FAILURE() << "reading the pipe: " << std::strerror(errno);
                break;
            }
        }
        status = child.finish();
        EXPECT_EQ(child.err(), "");
    }
    ::close(reader);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(seen.empty()) << "no spill file seen while the pipe was not read";
    for (const fs::path& folder : seen) EXPECT_EQ(folder, temporary.path());
    EXPECT_TRUE(trace == expectedTrace) << "the trace through the pipe differs (" << trace.size() << " bytes)";
    EXPECT_TRUE(readFile(ws.work() / "out.bzm") == readFile(regular.work() / "out.bzm"));
}

}  // namespace
}  // namespace ase2bzm::e2e
