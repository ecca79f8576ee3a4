// Test helper: run a program to its end as a child process, without a shell, and capture what it printed.
#include "support/Process.h"

#include "support/ChildProcess.h"

namespace ase2bzm::test {

RunResult runProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
    ChildProcess child(ChildSetup{argv, dir, {}, {}, -1});
    RunResult result;
    result.status = child.finish();
    result.out = child.out();
    result.err = child.err();
    return result;
}

}  // namespace ase2bzm::test
