// Statistics of a BZM file as one JSON object, for scripts.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "dump/BzmFile.h"
#include "dump/Level.h"

namespace ase2bzm::dump {

// The object, indented by two, with a line end.
std::string JsonStats(const BzmFile& file, const Level& level);
// The same text written to `out` piece by piece, without holding it whole: it grows with the sections, of which
// a damaged file can hold one for every 12 bytes. Write errors are left in the stream's error flag.
void WriteJsonStats(const BzmFile& file, const Level& level, std::FILE* out);

}  // namespace ase2bzm::dump
