// Temporary output beside the final path, renamed over it when complete.
#include "driver/OutputFile.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ase2bzm {

namespace {

namespace fs = std::filesystem;

// What fopen(path, "wb") gives a new file: everything the process's umask allows.
constexpr mode_t kNewFileMode = 0666;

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

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path) {
    discard();
    error_ = 0;
    target_ = path;
    temporary_.clear();

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        stream_ = std::fopen(path.c_str(), "wb+");
        if (stream_ == nullptr) error_ = errno;
        return stream_ != nullptr;
    }
    // A file that could not be opened for writing in place is not replaced either.
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        error_ = errno;
        return false;
    }
    // Replacing a symbolic link by the file would cut the link; the file it points to is replaced instead.
    struct stat link {};
    if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        const fs::path resolved = fs::canonical(path, ec);
        if (!ec) target_ = resolved.string();
    }

    std::string pattern = folderOf(target_) + "/." + fs::path(target_).filename().string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    temporary_ = name.data();
    // The file gets the mode the old one had, or that of a newly created one.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (kNewFileMode & ~processUmask());
    // Write-only: the writer seeks back to patch two words, and a stream open for reading too reads a whole
    // buffer of the file back in after each such seek.
    if (::fchmod(fd, mode) != 0 || (stream_ = ::fdopen(fd, "wb")) == nullptr) {
        error_ = errno;
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    return true;
}

bool OutputFile::commit() {
    if (stream_ == nullptr) return false;
    const bool closed = std::fclose(stream_) == 0;
    if (!closed) error_ = errno;
    stream_ = nullptr;
    if (temporary_.empty()) return closed;
    if (closed && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        temporary_.clear();
        return true;
    }
    if (closed) error_ = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
}

void OutputFile::discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace ase2bzm
