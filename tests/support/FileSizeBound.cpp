// The test processes' file-size bound.
#include "support/FileSizeBound.h"

#include <sys/resource.h>

#include <cstdio>

namespace ase2bzm::test {

namespace {

// Far above what any test writes (the largest corpus trace is a few megabytes), far below a full disk.
constexpr rlim_t kTestFileSizeBytes = rlim_t{1} << 30;

// The limit found at the start; restored as it was, so it is kept whole, not recomputed.
rlimit original{RLIM_INFINITY, RLIM_INFINITY};
bool bounded = false;

}  // namespace

void boundTestFileSize() {
    if (::getrlimit(RLIMIT_FSIZE, &original) != 0) {
        std::perror("getrlimit(RLIMIT_FSIZE)");
        return;
    }
    rlimit bound = original;
    if (bound.rlim_cur == RLIM_INFINITY || bound.rlim_cur > kTestFileSizeBytes) bound.rlim_cur = kTestFileSizeBytes;
    if (::setrlimit(RLIMIT_FSIZE, &bound) != 0) {
        std::perror("setrlimit(RLIMIT_FSIZE)");
        return;
    }
    bounded = true;
}

void restoreFileSizeLimit() {
    if (bounded) ::setrlimit(RLIMIT_FSIZE, &original);
}

rlim_t fileSizeLimitAtStart() { return original.rlim_cur; }

}  // namespace ase2bzm::test
