// Child processes on a pseudo-terminal or with redirected streams and a file-size limit.
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "support/FileSizeBound.h"

namespace ase2bzm::test {

namespace {

// Starts a program with its output streams sent to a pseudo-terminal, pipes, temporary files or
// named files, then collects what it prints and how it ended. The constructor prepares everything
// before the fork, and readStreams moves whatever has arrived into one text per stream. The
// waiting methods and finish() are built on it, so text grows only while one of them is being
// called. The exit status is taken once, by running() or finish(), and kept, because a process can
// be reaped only once.
constexpr unsigned short kTerminalRows = 30;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("ChildProcess: " + what + ": " + std::strerror(errno));
}

// The duplicate keeps the temporary file alive after fclose; its storage goes when the last
// descriptor is closed.
int captureFile() {
    std::FILE* f = std::tmpfile();
    if (f == nullptr) fail("tmpfile");
    const int fd = ::dup(::fileno(f));
    std::fclose(f);
    if (fd < 0) fail("dup");
    return fd;
}

// Rewinds first, since the child writes through the same file offset and leaves it at the end.
// Meant for a child that has finished, as the rewind moves its write position too.
std::string contents(int fd) {
    std::string text;
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return text;
    char buffer[8192];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    return text;
}

// The file descriptor the child gets for one stream; -1 for the terminal. `toClose` collects the ones the parent
// closes once the child has them, `readEnd` receives the parent's end of a pipe.
int targetFd(const StreamTarget& target, std::vector<int>& toClose, int& readEnd) {
    switch (target.sink) {
        case Sink::Pipe: {
            int ends[2];
            // Close-on-exec leaves the program with only the copies that dup2 makes on 1 and 2.
            if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
            readEnd = ends[0];
            toClose.push_back(ends[1]);
            return ends[1];
        }
        case Sink::Capture: return captureFile();
        case Sink::Terminal: return -1;
        case Sink::Path: {
            const int fd = ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) fail("open " + target.path);
            toClose.push_back(fd);
            return fd;
        }
    }
    return -1;
}

}  // namespace

// Once forked, the child cannot throw to the caller: a failed preparation shows as exit status 126
// and a failed exec as 127.
ChildProcess::ChildProcess(const ChildSetup& setup) {
    if (setup.argv.empty()) throw std::invalid_argument("ChildProcess: no program");
    std::vector<int> pathFds;
    const int outTarget = targetFd(setup.out, pathFds, outPipe_);
    const int errTarget = targetFd(setup.err, pathFds, errPipe_);
    if (setup.out.sink == Sink::Capture) outFd_ = outTarget;
    if (setup.err.sink == Sink::Capture) errFd_ = errTarget;

    int slave = -1;
    if (setup.out.sink == Sink::Terminal || setup.err.sink == Sink::Terminal) {
        termios raw{};
        ::cfmakeraw(&raw);  // bytes pass unchanged: no "\n" to "\r\n", no echo
        winsize size{kTerminalRows, setup.columns, 0, 0};
        if (::openpty(&master_, &slave, nullptr, &raw, &size) != 0) fail("openpty");
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    }

    // execvp wants a null-terminated array of writable strings. It is built before the fork
    // because allocating is not allowed after it, and words must not change while pointers refers
    // to it.
    std::vector<std::string> words = setup.argv;
    std::vector<char*> pointers;
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    const std::string folder = setup.dir.string();
    const rlim_t limit = setup.fileSizeLimit < 0 ? RLIM_INFINITY : static_cast<rlim_t>(setup.fileSizeLimit);
    std::fflush(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = outTarget >= 0 ? outTarget : slave;
        const int err = errTarget >= 0 ? errTarget : slave;
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        restoreFileSizeLimit();
        // An ignored signal stays ignored across exec, so a write past the limit fails with an
        // error instead of killing the program.
        if (limit != RLIM_INFINITY) {
            const rlimit bound{limit, limit};
            if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &bound) != 0) ::_exit(126);
        }
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
    // While the parent holds these ends open, a pipe never reports its end and the terminal never
    // reports that the program is gone.
    if (slave >= 0) ::close(slave);
    for (int fd : pathFds) ::close(fd);
}

ChildProcess::~ChildProcess() {
    // A child already reaped is left alone, as its pid may belong to another process by now.
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        int ignored;
        ::waitpid(pid_, &ignored, 0);
    }
    for (int fd : {master_, outFd_, errFd_, outPipe_, errPipe_})
        if (fd >= 0) ::close(fd);
}

// Returns whether another call makes sense: true after a timeout or an interruption, false once no
// stream is open or poll fails. The array which maps poll slots back to streams: with only
// errPipe_ open, slot 0 stands for stream 2.
bool ChildProcess::readStreams(int timeoutMs) {
    int* fds[] = {&master_, &outPipe_, &errPipe_};
    std::string* texts[] = {&terminal_, &outPiped_, &errPiped_};
    pollfd polled[3];
    int count = 0;
    int which[3];
    for (int i = 0; i < 3; ++i)
        if (*fds[i] >= 0) {
            polled[count] = pollfd{*fds[i], POLLIN, 0};
            which[count++] = i;
        }
    if (count == 0) return false;
    const int ready = ::poll(polled, static_cast<nfds_t>(count), timeoutMs);
    if (ready <= 0) return ready == 0 || errno == EINTR;
    for (int k = 0; k < count; ++k) {
        if (polled[k].revents == 0) continue;
        const int i = which[k];
        char buffer[4096];
        const ssize_t got = ::read(*fds[i], buffer, sizeof buffer);
        if (got > 0) {
            texts[i]->append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // End of a pipe, or EIO from a terminal whose slave side is closed everywhere: the program is gone.
            ::close(*fds[i]);
            *fds[i] = -1;
        }
    }
    return true;
}

bool ChildProcess::waitForTerminal(const std::string& text, double seconds) {
    return waitForTerminal([&](const std::string& shown) { return shown.find(text) != std::string::npos; }, seconds);
}

// Tests the text before looking at the clock, so something already shown succeeds even with 0
// seconds. Reads in slices of 50 ms to notice the deadline.
bool ChildProcess::waitForTerminal(const std::function<bool(const std::string&)>& shows, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!shows(terminal_)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        if (master_ < 0 || !readStreams(50)) return shows(terminal_);
    }
    return true;
}

bool ChildProcess::running() {
    if (exited_) return false;
    int wstatus = 0;
    const pid_t got = ::waitpid(pid_, &wstatus, WNOHANG);
    if (got == pid_) {
        exited_ = true;
        // Exit code 3 gives status 3 and signal 0; death by SIGKILL gives status -1 and signal 9.
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        signal_ = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    }
    return !exited_;
}

// Drains the streams before waiting, because a child blocked on a full pipe would never exit.
int ChildProcess::finish() {
    while (readStreams(1000)) {
    }
    if (!exited_) {
        int wstatus = 0;
        pid_t got;
        while ((got = ::waitpid(pid_, &wstatus, 0)) < 0 && errno == EINTR) {
        }
        exited_ = true;
        status_ = got == pid_ && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        signal_ = got == pid_ && WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    }
    return status_;
}

std::string ChildProcess::out() const { return outFd_ >= 0 ? contents(outFd_) : outPiped_; }
std::string ChildProcess::err() const { return errFd_ >= 0 ? contents(errFd_) : errPiped_; }

}  // namespace ase2bzm::test
