// Test helper: a child process whose output streams go to a pseudo-terminal, a named file or a capture file,
// optionally under a file-size limit; the test can watch the terminal while the program runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ase2bzm::test {

enum class Sink {
    Capture,   // an anonymous temporary file, read back by out() / err()
    Terminal,  // the slave side of a pseudo-terminal in raw mode, read back by terminal()
    Path,      // the file at `path`, opened for writing (e.g. /dev/full)
    Pipe,      // a pipe, read while the program runs, read back by out() / err()
};

struct StreamTarget {
    Sink sink = Sink::Capture;
    std::string path;
};

struct ChildSetup {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH when it names no folder
    std::filesystem::path dir;      // working folder
    StreamTarget out;
    StreamTarget err;
    // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored so writes fail with EFBIG; -1 for the limit the tests started with
    long long fileSizeLimit = -1;
    unsigned short columns = 100;  // the pseudo-terminal's width
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildSetup& setup);  // starts the program; throws when it cannot
    ~ChildProcess();                                 // kills and reaps a program still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads the terminal until everything it showed contains `text`; false after `seconds` or when it closed first.
    bool waitForTerminal(const std::string& text, double seconds);
    // Reads the terminal until `shows` holds for everything it showed; false after `seconds` or when it closed first.
    bool waitForTerminal(const std::function<bool(const std::string&)>& shows, double seconds);
    // True while the program has not exited.
    bool running();
    // Reads the terminal to its end and waits for the program: its exit status, or -1 when it did not exit normally.
    int finish();

    pid_t pid() const { return pid_; }
    // The signal that ended the program, 0 when it exited (or has not ended yet).
    int endSignal() const { return signal_; }
    const std::string& terminal() const { return terminal_; }
    std::string out() const;
    std::string err() const;

private:
    // Waits up to `timeoutMs` for the terminal or a pipe and reads what came; false once all of them are closed.
    bool readStreams(int timeoutMs);

    pid_t pid_ = -1;
    int status_ = -1;
    int signal_ = 0;
    bool exited_ = false;
    int master_ = -1;
    int outFd_ = -1;  // capture file
    int errFd_ = -1;
    int outPipe_ = -1;  // read end of a pipe
    int errPipe_ = -1;
    std::string terminal_;
    std::string outPiped_;
    std::string errPiped_;
};

}  // namespace ase2bzm::test
