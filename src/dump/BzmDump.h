// Shows a loaded BZM file: header, sections with their entry counts, and every node of both trees.
#pragma once

#include "dump/BzmFile.h"

namespace ase2bzm::dump {

// Prints to the run's output stream (the node classes' own dump texts go there too); nothing
// while the verbose flag is off.
void DumpBzm(const BzmFile& file);
// Every node under `root`, one or more lines each; classes whose own dump is silent or stops
// short get lines of the same style, so no node goes unseen.
void DumpTree(Node* root);

}  // namespace ase2bzm::dump
