// Entry point of bzmdump, the BZM file viewer and checker.
#include <cstdio>

#include "dump/BzmTool.h"

int main(int argc, char** argv) { return ase2bzm::dump::BzmDumpMain(argc, argv, stdout, stderr); }
