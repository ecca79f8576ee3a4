// Test helper: run a program as a child process, without a shell, and capture what it printed.
#include "support/Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace ase2bzm::test {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File temporaryFile() {
    File f(std::tmpfile());
    if (!f) throw std::runtime_error(std::string("tmpfile: ") + std::strerror(errno));
    return f;
}

std::string contents(std::FILE* f) {
    std::string text;
    if (::lseek(::fileno(f), 0, SEEK_SET) != 0) return text;
    char buffer[8192];
    ssize_t got;
    while ((got = ::read(::fileno(f), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    return text;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(char* const* argv, const char* dir, int outFd, int errFd) {
    const int inFd = ::open("/dev/null", O_RDONLY);
    if (inFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 || ::chdir(dir) != 0)
        ::_exit(126);
    ::execvp(argv[0], argv);
    static const char kMessage[] = "runProgram: exec failed\n";
    [[maybe_unused]] const ssize_t ignored = ::write(2, kMessage, sizeof kMessage - 1);
    ::_exit(127);
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
    if (argv.empty()) throw std::invalid_argument("runProgram: no program");
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    const std::string folder = dir.string();
    File out = temporaryFile(), err = temporaryFile();
    std::fflush(nullptr);  // nothing buffered in this process may be written twice

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) becomeProgram(pointers.data(), folder.c_str(), ::fileno(out.get()), ::fileno(err.get()));

    int wstatus = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &wstatus, 0)) < 0 && errno == EINTR) {
    }
    RunResult result;
    if (waited == pid && WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.out = contents(out.get());
    result.err = contents(err.get());
    return result;
}

}  // namespace ase2bzm::test
