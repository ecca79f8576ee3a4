// The batch form: many levels into one folder, converted side by side.
#pragma once

#include <cstdio>

#include "driver/Options.h"

namespace ase2bzm {

// Converts every input of `o` to outputDir/<stem>.bzm and reports on `err` (a terminal also gets a progress
// line). Returns the exit code of the first failed level in input order, 0 when all succeed, 1 when the inputs
// are refused before any is converted.
int runBatch(const Options& o, std::FILE* err, bool errTerminal);

}  // namespace ase2bzm
