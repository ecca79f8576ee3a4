// Log dump of a polygon corner.
#include "geometry/APoint.h"

#include "core/RunContext.h"
#include "core/TraceFormat.h"

namespace ase2bzm {

// The log carries this line for every corner at every BSP node, so it skips printf.
void APoint::dump() const {
    RunContext& context = run();
    if (!context.verbose || context.logFile == nullptr) return;
    TraceLine line;
    line.appendText("    (").appendFixed(x, 8, 3).appendText(", ").appendFixed(y, 8, 3).appendText(", ");
    line.appendFixed(z, 8, 3).appendText(") tx(").appendFixed(u, 8, 5).appendText(", ").appendFixed(v, 8, 5);
    line.appendText("), (").appendFixed(r, 8, 6).appendText(", ").appendFixed(g, 8, 6).appendText(", ");
    line.appendFixed(b, 8, 6).appendText(")\n");
    line.write(context.logFile);
}

}  // namespace ase2bzm
