// The soundness checks that need every record reached or the trees read back: layout and round trip.
#pragma once

#include "dump/BzmFile.h"

namespace ase2bzm::dump {

// Records are laid out back to back: a record starting inside another, or PRIM bytes outside every
// record, each give a problem.
void CheckLayout(BzmFile& file);
// The read trees, written again, must reproduce the PRIM data byte for byte and the two root offsets.
void CheckRoundTrip(BzmFile& file);
// Both, unless loading stopped at a fatal problem.
void CheckBzm(BzmFile& file);

}  // namespace ase2bzm::dump
