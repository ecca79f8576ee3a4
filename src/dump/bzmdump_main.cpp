// Entry point of bzmdump, the BZM file viewer and checker.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dump/BzmTool.h"

int main(int argc, char** argv) {
    int status = ase2bzm::dump::BzmDumpMain(argc, argv, stdout, stderr);
    // What was shown is lost when standard output cannot take it (a full disk, /dev/full): that is a failure.
    errno = 0;
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (!written) {
        std::fprintf(stderr, "bzmdump: cannot write standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
        if (status == ase2bzm::dump::kExitOk || status == ase2bzm::dump::kExitProblems)
            status = ase2bzm::dump::kExitBadFile;
    }
    return status;
}
