// Side codes of a point or a polygon against a plane; the names appear in the log.
#pragma once

namespace ase2bzm {

enum Side : int {
    xdInFront = 0,
    xdInBack = 1,
    xdOnFront = 2,
    xdOnBack = 3,
    xdOnEither = 4,
    xdCrossing = 5,
};

}  // namespace ase2bzm
