// Test helper: run a program to its end as a child process, without a shell, and capture what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ase2bzm::test {

struct RunResult {
    int status = -1;  // exit status (0..255), or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs `argv[0]` (looked up on PATH when it names no folder) with the other words as its arguments, in the
// folder `dir`, with standard input from /dev/null. Its two output streams go to anonymous temporary files,
// so `dir` holds exactly what the program itself created.
RunResult runProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir);

}  // namespace ase2bzm::test
