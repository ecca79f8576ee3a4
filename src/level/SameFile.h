// Whether two paths name one file, so that writing the one would destroy the other before it is read.
#pragma once

#include <string>

namespace ase2bzm {

// True when both paths exist and share device and inode, or when they are the same path once made absolute
// and normalised (which also holds for a file that does not exist yet).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace ase2bzm
