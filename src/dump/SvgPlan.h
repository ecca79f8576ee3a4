// A plan of the level as an SVG drawing: polygons by texture colour, line segments, collision outlines, legend.
#pragma once

#include <string>
#include <vector>

#include "dump/BzmFile.h"
#include "dump/Level.h"
#include "dump/ViewRun.h"

namespace ase2bzm::dump {

// The level seen from `view` in parallel projection, its z axis up: from the top looking down z, from
// the front looking along +y, from the side looking along -x. Records and volumes left out add a line
// to `notes`.
std::string SvgPlan(const BzmFile& file, const Level& level, PlanView view, std::vector<std::string>& notes);

// The fill colour of a texture as #rrggbb: the same name always gets the same colour. `darken`
// from 0 to 1 gives the same hue darker, for outlines.
std::string TextureColour(const std::string& name, double darken = 0);

}  // namespace ase2bzm::dump
