// Log dump of a polygon corner.
#include "geometry/APoint.h"

#include "driver/RunContext.h"

namespace ase2bzm {

void APoint::dump() const {
    logf("    (%8.3f, %8.3f, %8.3f) tx(%8.5f, %8.5f), (%8.6f, %8.6f, %8.6f)\n", x, y, z, u, v, r, g, b);
}

}  // namespace ase2bzm
