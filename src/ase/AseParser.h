// The flat keyword scan that reads an ASE scene into the scene, the materials, lines and collision volumes.
#pragma once

#include "ase/AseInput.h"
#include "geometry/ParsedScene.h"

namespace ase2bzm {

// Reads the whole input. Faces get `displayClass` until a *DISPLAY_CLASS line changes it for the
// faces that follow.
ParsedScene parseAse(AseInput& in, int displayClass);

}  // namespace ase2bzm
