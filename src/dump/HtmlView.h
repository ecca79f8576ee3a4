// The 3D view of a level: one self-contained HTML page with the level's data and a WebGL viewer inside.
#pragma once

#include <string>
#include <vector>

#include "dump/BzmFile.h"
#include "dump/Level.h"
#include "dump/ViewRun.h"

namespace ase2bzm::dump {

struct HtmlOptions {
    bool withTextures = false;
    std::string texturesDir;                 // searched for a picture of each texture when withTextures is set
    ColourBy colourBy = ColourBy::kTexture;  // the colouring the page opens with
};

// The page. Records and volumes the view leaves out, and textures without a picture, add a line to `notes`.
std::string HtmlView(const BzmFile& file, const Level& level, const HtmlOptions& options,
                     std::vector<std::string>& notes);

}  // namespace ase2bzm::dump
