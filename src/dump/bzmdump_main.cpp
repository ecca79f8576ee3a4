// Entry point of bzmdump, the BZM file viewer and checker.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/TemporaryFiles.h"
#include "dump/BzmTool.h"

namespace {

// The reason of the first write to standard output that failed; 0 while none has.
int firstWriteError = 0;

// Writes all of a buffer to standard output, keeping the reason of a failure: the stream's error flag stays set
// for the end, but errno has long been overwritten by then, and a later flush with nothing left to write gives
// none.
ssize_t writeStandardOutput(void*, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(STDOUT_FILENO, data + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (firstWriteError == 0) firstWriteError = wrote < 0 ? errno : ENOSPC;
            return -1;
        }
        done += static_cast<size_t>(wrote);
    }
    return static_cast<ssize_t>(done);
}

// Standard output as a stream that keeps its failure's reason, buffered as the C library buffers stdout: by
// line on a terminal, else in blocks of the file's preferred size up to BUFSIZ; the size decides where its bytes
// fall among standard error's in a shared file.
std::FILE* openStandardOutput() {
    std::FILE* out = ::fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, writeStandardOutput, nullptr, nullptr});
    if (out == nullptr) return stdout;
    struct stat status {};
    size_t block = BUFSIZ;
    if (::fstat(STDOUT_FILENO, &status) == 0 && status.st_blksize > 0 && status.st_blksize < BUFSIZ)
        block = static_cast<size_t>(status.st_blksize);
    std::setvbuf(out, nullptr, ::isatty(STDOUT_FILENO) == 1 ? _IOLBF : _IOFBF, block);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    ase2bzm::installSignalCleanup();
    std::FILE* out = openStandardOutput();
    int status = ase2bzm::dump::BzmDumpMain(argc, argv, out, stderr);
    // What was shown is lost when standard output cannot take it (a full disk, /dev/full): that is a failure.
    errno = 0;
    const bool written = std::fflush(out) == 0 && std::ferror(out) == 0;
    if (!written) {
        const int error = firstWriteError != 0 ? firstWriteError : errno != 0 ? errno : EIO;
        std::fprintf(stderr, "bzmdump: cannot write standard output: %s\n", std::strerror(error));
        if (status == ase2bzm::dump::kExitOk || status == ase2bzm::dump::kExitProblems)
            status = ase2bzm::dump::kExitBadFile;
    }
    return status;
}
