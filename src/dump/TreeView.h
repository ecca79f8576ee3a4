// The node trees of a BZM file as an indented outline, one node a line.
#pragma once

#include <cstdio>
#include <string>

#include "dump/BzmFile.h"
#include "dump/Level.h"

namespace ase2bzm::dump {

// No depth limit.
constexpr int kTreeDepthAll = -1;

// Both trees, each under a heading; nodes deeper than `maxDepth` (the root has depth 0) are left out,
// and a line under the last shown node says how many were cut there.
std::string TreeView(const BzmFile& file, const Level& level, int maxDepth);
// The same text written to `out` a batch at a time, without holding it whole: a file of tiny records gives a line
// for every 12 bytes of it. Write errors are left in the stream's error flag.
void WriteTreeView(const BzmFile& file, const Level& level, int maxDepth, std::FILE* out);

}  // namespace ase2bzm::dump
