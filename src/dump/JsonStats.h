// Statistics of a BZM file as one JSON object, for scripts.
#pragma once

#include <string>

#include "dump/BzmFile.h"
#include "dump/Level.h"

namespace ase2bzm::dump {

// The object, indented by two, with a line end.
std::string JsonStats(const BzmFile& file, const Level& level);

}  // namespace ase2bzm::dump
