// The node trees of a BZM file as an indented outline, one node a line.
#pragma once

#include <string>

#include "dump/BzmFile.h"
#include "dump/Level.h"

namespace ase2bzm::dump {

// No depth limit.
constexpr int kTreeDepthAll = -1;

// Both trees, each under a heading; nodes deeper than `maxDepth` (the root has depth 0) are left out,
// and a line under the last shown node says how many were cut there.
std::string TreeView(const BzmFile& file, const Level& level, int maxDepth);

}  // namespace ase2bzm::dump
