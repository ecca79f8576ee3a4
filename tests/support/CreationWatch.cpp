// Folder watch by inotify; the child is stopped and then looked at without being reaped.
#include "support/CreationWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <stdexcept>

namespace ase2bzm::test {

// Catches a child process in the act of creating a file. The constructor opens the inotify queue,
// so creations are queued from then on, even before anyone reads them. stopWhileCreated drains
// that queue, stops the child on the first matching name and checks the file against the same
// folder.
CreationWatch::CreationWatch(const std::filesystem::path& dir) : dir_(dir) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE) < 0)
        throw std::runtime_error("cannot watch " + dir.string());
}

CreationWatch::~CreationWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool CreationWatch::stopWhileCreated(ChildProcess& child, const std::string& prefix, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Room for one event with the longest possible name, aligned because events are read in place.
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    while (std::chrono::steady_clock::now() < until) {
        pollfd watched{fd_, POLLIN, 0};
        // Short 20 ms waits let the loop notice an ended child or the deadline; queued events are
        // handled before the child is checked.
        if (::poll(&watched, 1, 20) <= 0) {
            if (!child.running()) return false;
            continue;
        }
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // `len` counts the name's null padding: a 16-byte header with `len` 16 advances 32
            // bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            if (!name.starts_with(prefix)) continue;
            ::kill(child.pid(), SIGSTOP);
            siginfo_t info{};
            // WNOWAIT leaves the child's state for ChildProcess to collect.
            while (::waitid(P_PID, static_cast<id_t>(child.pid()), &info, WSTOPPED | WEXITED | WNOWAIT) != 0) {
                if (errno != EINTR) return false;
            }
            // The child ended before the stop took effect.
            if (info.si_code != CLD_STOPPED) return false;
            if (std::filesystem::exists(dir_ / name)) {
                caught_ = name;
                return true;
            }
            ::kill(child.pid(), SIGCONT);  // too late: the child has gone past the first such file
            return false;
        }
    }
    return false;
}

}  // namespace ase2bzm::test
