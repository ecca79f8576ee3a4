// Log dump of a polygon corner.
#include "geometry/APoint.h"

#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "geometry/CornerText.h"

namespace ase2bzm {

// The log carries this line for every corner at every BSP node, so it skips printf.
void APoint::dump() const {
    RunContext& context = run();
    if (!context.verbose || context.logFile == nullptr) return;
    TraceLine line;
    CornerText::formatCorner(line, *this);
    line.write(context.logFile);
}

}  // namespace ase2bzm
