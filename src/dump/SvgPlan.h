// A plan of the level as an SVG drawing: polygons by texture colour, line segments, collision outlines, legend.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dump/BzmFile.h"
#include "dump/Level.h"
#include "dump/ViewRun.h"

namespace ase2bzm::dump {

// Above this many polygons to draw, a plan is drawn as merged areas at the picture's pixel size instead
// of one element per polygon: the file then grows with the picture, not with the level, and renders as fast
// for half a million polygons as for a hundred thousand.
constexpr size_t kPlanMergeAbove = 100000;

// A section: everything on the viewer's side of the plane is left out (z above it, x above it, y below it:
// what the top, side and front views see nearest).
struct PlanCut {
    bool given = false;
    double at = 0;
};

struct PlanOptions {
    PlanView view = PlanView::kTop;
    ColourBy colourBy = ColourBy::kTexture;
    // Faces turned away from the viewer are left out; the top view always leaves them out, so that it
    // sees the floors through the ceilings.
    bool cull = false;
    PlanCut cutZ, cutX, cutY;
    size_t mergeAbove = kPlanMergeAbove;
};

// The level seen from the view in parallel projection, its z axis up: from the top looking down z, from
// the front looking along +y, from the side looking along -x. Polygons are shaded by their distance from
// the viewer, nearer lighter (in a top view: by height). Records and volumes left out add a line to `notes`.
std::string SvgPlan(const BzmFile& file, const Level& level, const PlanOptions& options,
                    std::vector<std::string>& notes);
std::string SvgPlan(const BzmFile& file, const Level& level, PlanView view, std::vector<std::string>& notes);

}  // namespace ase2bzm::dump
