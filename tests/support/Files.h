// Test helpers for files: whole-file and whole-stream reads, writes, and a scratch folder removed with its owner.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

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
