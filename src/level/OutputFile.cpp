// Temporary output beside the final path, renamed over it when complete.
#include "level/OutputFile.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/TemporaryFiles.h"

namespace ase2bzm {

namespace {

namespace fs = std::filesystem;

// What fopen(path, "wb") gives a new file: everything the process's umask allows.
constexpr mode_t kNewFileMode = 0666;
// The links followed in a row before a path counts as a loop, as the kernel counts them.
constexpr int kMaxLinkHops = 40;

mode_t processUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The folder part of the path, "." when it has none, so the temporary file lands on the same file system.
std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Follows symbolic links from `path` to the path of the file they lead to, whether it exists or not; false with
// errno ELOOP after as many links as the system itself follows.
bool linkDestination(const std::string& path, std::string& destination) {
    destination = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat link {};
        if (::lstat(destination.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
        std::vector<char> text(static_cast<size_t>(link.st_size > 0 ? link.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(destination.c_str(), text.data(), text.size());
        // A link that changed between the two looks is read again.
        if (n < 0 || static_cast<size_t>(n) >= text.size()) {
            if (n < 0) return false;
            continue;
        }
        const std::string to(text.data(), static_cast<size_t>(n));
        destination = to.starts_with('/') ? to : folderOf(destination) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

}  // namespace

bool isStandardOutput(const std::string& path) {
    struct stat named {};
    struct stat out {};
    return ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && ::fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path) {
    discard();
    error_ = 0;
    target_ = path;
    temporary_.clear();

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // A name the system cannot take fails here, not after the whole file has been written beside it.
    if (!exists && errno == ENAMETOOLONG) {
        error_ = errno;
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        // Write-only, so that a pipe whose reader leaves fails the write; a pipe without a reader yet is waited
        // for at the open, as a shell's redirection waits.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode);
        if (fd_ < 0) error_ = errno;
        sink_ = DescriptorSink(fd_);
        return fd_ >= 0;
    }
    // A file that could not be opened for writing in place is not replaced either.
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        error_ = errno;
        return false;
    }
    // Replacing a symbolic link by the file would cut the link; the file it points to is replaced instead, or
    // created when the link dangles.
    if (!linkDestination(path, target_)) {
        error_ = errno;
        return false;
    }

    const int fd = createTemporary(target_, temporary_, held_);
    if (fd < 0) {
        error_ = errno;
        temporary_.clear();
        return false;
    }
    // The file gets the mode the old one had, or that of a newly created one.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (kNewFileMode & ~processUmask());
    if (::fchmod(fd, mode) != 0) {
        error_ = errno;
        ::close(fd);
        dropTemporary();
        return false;
    }
    fd_ = fd;
    sink_ = DescriptorSink(fd_);
    return true;
}

bool OutputFile::commit() {
    if (fd_ < 0) return false;
    const bool closed = ::close(fd_) == 0;
    if (!closed) error_ = errno;
    fd_ = -1;
    if (temporary_.empty()) return closed;
    if (closed && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        releaseTemporary(held_);
        held_ = -1;
        temporary_.clear();
        return true;
    }
    if (closed) error_ = errno;
    dropTemporary();
    return false;
}

void OutputFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) dropTemporary();
}

void OutputFile::dropTemporary() {
    ::unlink(temporary_.c_str());
    releaseTemporary(held_);
    held_ = -1;
    temporary_.clear();
}

}  // namespace ase2bzm
