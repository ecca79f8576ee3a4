// The main of every test program: GoogleTest under the tests' file-size bound.
#include <gtest/gtest.h>

#include "support/FileSizeBound.h"

int main(int argc, char** argv) {
    ase2bzm::test::boundTestFileSize();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
