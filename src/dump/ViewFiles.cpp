// Temporary files beside their targets, renamed into place together once all of them are written.
#include "dump/ViewFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/TemporaryFiles.h"

namespace ase2bzm::dump {

namespace {

// Writes `contents` to a new temporary file in the directory of `path`; false with `error` set.
bool WriteTemporary(const std::string& path, const std::string& contents, std::string& temporary, int& held,
                    std::string& error) {
    const int fd = createTemporary(path, temporary, held);
    if (fd < 0) {
        error = std::strerror(errno);
        temporary.clear();
        return false;
    }
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t wrote = write(fd, contents.data() + done, contents.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    // A temporary file is readable by its owner only; a view file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

void ViewFiles::Add(std::string path, std::string contents) {
    files_.push_back(Pending{std::move(path), std::move(contents), "", -1});
}

bool ViewFiles::Commit(std::string& error) {
    std::string reason;
    size_t failed = files_.size();
    for (size_t i = 0; i < files_.size() && failed == files_.size(); ++i)
        if (!WriteTemporary(files_[i].path, files_[i].contents, files_[i].temporary, files_[i].held, reason))
            failed = i;
    size_t renamed = 0;
    if (failed == files_.size()) {
        for (; renamed < files_.size(); ++renamed) {
            if (std::rename(files_[renamed].temporary.c_str(), files_[renamed].path.c_str()) != 0) {
                reason = std::strerror(errno);
                failed = renamed;
                break;
            }
            releaseTemporary(files_[renamed].held);
            files_[renamed].held = -1;
        }
    }
    if (failed == files_.size()) return true;
    // Files already renamed hold this run's views, which belong with the others: take them back too.
    for (size_t i = 0; i < files_.size(); ++i) {
        if (i < renamed)
            std::remove(files_[i].path.c_str());
        else if (!files_[i].temporary.empty())
            std::remove(files_[i].temporary.c_str());
        releaseTemporary(files_[i].held);
        files_[i].held = -1;
    }
    error = "cannot write '" + files_[failed].path + "': " + reason;
    return false;
}

}  // namespace ase2bzm::dump
