// End-to-end helpers: run the built converter in a scratch folder, build expected BZM bytes word by word, and
// read a written file back with the checks of bzmdump (support/SoundBzm.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Files.h"
#include "support/Process.h"
#include "support/SoundBzm.h"

namespace ase2bzm::e2e {

namespace fs = std::filesystem;
using test::readFile;
using test::RunResult;
using test::soundBzm;
using test::writeFile;

// A fresh folder per test, in which the converter runs and which holds exactly what it created.
class Workspace {
public:
    fs::path work() const { return dir_.path(); }
    fs::path log() const { return work() / "zorvexout.txt"; }

    // Writes an input file into the working folder; returns its name relative to it.
    std::string put(const std::string& name, const std::string& text) const;
    // Runs the converter with these arguments, standard input from /dev/null.
    RunResult run(const std::vector<std::string>& args) const;

private:
    test::ScratchDir dir_;
};

// The example room that option and failure tests run on.
inline const std::string kRoomScene = std::string(ASE2BZM_EXAMPLES) + "/box_room.ase";

// The names directly in a folder, to show what a run created there.
std::set<std::string> namesIn(const fs::path& dir);

// Triangles crossing each other in a box, some of them coplanar, so that the BSP splits and sorts lists long
// enough for the parallel scoring and trace formatting to share the work out; the same scene for a given count.
std::string crossingSoup(int triangles);

// The trace of converting one triangle (0,0,0) (1,0,0) (0,1,0) facing +z, untextured and whatever its material:
// the triangle is the root's only splitter and rests on its on-front list.
extern const std::string kUnitTriangleLog;

// Little-endian words as the BZM file holds them.
class Words {
public:
    Words& i(int64_t value);
    Words& f(float value);
    Words& raw(const std::string& text);
    Words& vertex(float x, float y, float z);
    Words& plane(float a, float b, float c, float d);
    size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reports the first differing word with its offset instead of two opaque blobs.
::testing::AssertionResult sameBytes(const std::string& actual, const Words& expected);

}  // namespace ase2bzm::e2e
