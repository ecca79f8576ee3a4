// The conversion run: from the command line to the exit code.
#pragma once

namespace ase2bzm {

// Returns the process exit code: 0, -1 (trace), -2 (input), -3 (output), -4 (standard output), -5 (a warning
// under --strict), 1 (arguments).
int runConverter(int argc, char** argv);

}  // namespace ase2bzm
