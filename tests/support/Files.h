// Test helpers for files: whole reads and writes, the scenes of a folder, and scratch folders.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/Bytes.h"

namespace ase2bzm::test {

namespace fs = std::filesystem;

// Everything written to an open stream so far; the position is left at the end, so later writes append.
std::string readAll(std::FILE* f);
// Everything in the file; empty when it cannot be read.
std::string readFile(const fs::path& path);
// Replaces the file with `bytes`; a test that cannot write its input fails there, not later.
void writeFile(const fs::path& path, std::string_view bytes);
void writeFile(const fs::path& path, const Bytes& bytes);

// The .ase files directly in `dir`, sorted by name; none when the folder is missing. Tests call it when they run,
// so that scenes added after the build are found.
std::vector<fs::path> aseFilesIn(const fs::path& dir);

// The shared corpus of real scenes beside the repository; it may be absent.
fs::path corpusDir();

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace ase2bzm::test
