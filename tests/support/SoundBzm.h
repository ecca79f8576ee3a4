// Test helper: a written BZM file read back with the checks of bzmdump --check, in-process. Header-only, for
// the test folders that link the dump layer.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump/BzmCheck.h"
#include "dump/BzmFile.h"

namespace ase2bzm::test {

// Passes when the reader and the checks find no problem; the failure lists them all.
inline ::testing::AssertionResult soundBzm(const std::string& file) {
    dump::BzmFile read = dump::LoadBzm("written.bzm", std::vector<unsigned char>(file.begin(), file.end()));
    dump::CheckBzm(read);
    if (read.problems.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << read.problems.size() << " problem(s) in a file of " << file.size() << " bytes:";
    for (const dump::Problem& p : read.problems) failure << "\n  " << (p.fatal ? "fatal: " : "") << p.text;
    return failure;
}

}  // namespace ase2bzm::test
