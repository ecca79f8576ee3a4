// End-to-end helpers: run the built converter in a scratch directory and build expected BZM bytes word by word.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ase2bzm::e2e {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& text);

struct RunResult {
    int status = -1;  // exit status as the shell sees it (0..255), or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// A fresh directory per test: the converter runs in work/, its standard streams are captured outside it, so
// work/ holds exactly what the converter itself created.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    fs::path work() const { return root_ / "work"; }
    fs::path log() const { return work() / "zorvexout.txt"; }

    // Writes an input file into the working directory; returns its name relative to it.
    std::string put(const std::string& name, const std::string& text) const;
    // Runs the converter with these arguments, standard input from /dev/null.
    RunResult run(const std::vector<std::string>& args) const;

private:
    fs::path root_;
};

// Little-endian words as the BZM file holds them.
class Words {
public:
    Words& i(int64_t value);
    Words& f(float value);
    // Tags are packed first letter high, so the file shows them reversed.
    Words& tag(const char (&name)[5]);
    Words& raw(const std::string& text);
    Words& vertex(float x, float y, float z);
    Words& plane(float a, float b, float c, float d);
    size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

int32_t wordAt(const std::string& bytes, size_t offset);

// Reports the first differing word with its offset instead of two opaque blobs.
::testing::AssertionResult sameBytes(const std::string& actual, const Words& expected);

// Checks what every written file must satisfy whatever its scene: header, section chain, both fix-ups done,
// PRIM and HAND closing the file.
::testing::AssertionResult wellFormed(const std::string& file);

}  // namespace ase2bzm::e2e
