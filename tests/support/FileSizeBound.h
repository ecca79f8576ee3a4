// Test helper: the file-size limit every test process runs under, and the limit the programs it starts get back.
#pragma once

#include <sys/resource.h>

namespace ase2bzm::test {

// Lowers this process's soft file-size limit to kTestFileSizeBytes (or keeps a lower one), remembering the limit
// it had; a write past it kills the process with SIGXFSZ, so a runaway test fails instead of filling the disk.
void boundTestFileSize();

// Gives the calling process back the soft limit boundTestFileSize found, so that a program under test runs as it
// would from the shell that started the tests (the converter sizes its buffers by the limit). Only a system call:
// safe between fork and exec.
void restoreFileSizeLimit();

// The soft limit boundTestFileSize found.
rlim_t fileSizeLimitAtStart();

}  // namespace ase2bzm::test
