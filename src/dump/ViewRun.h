// The view options of bzmdump and the run that makes the requested views of a loaded file.
#pragma once

#include <cstdio>
#include <string>

#include "dump/BzmFile.h"

namespace ase2bzm::dump {

enum class PlanView { kTop, kFront, kSide };
// What the polygons of the plan and of the 3D view are coloured by.
enum class ColourBy { kTexture, kDepth, kLeaf };

struct ViewRequest {
    std::string objPath, svgPath, htmlPath;
    std::string texturesDir;  // --textures: pictures for the 3D view
    bool texturesGiven = false;
    ColourBy colourBy = ColourBy::kTexture;
    bool colourByGiven = false;
    bool cull = false;          // --cull: the plan leaves out faces turned away in every view
    double cut[3] = {0, 0, 0};  // --cut-x, --cut-y, --cut: the plan's section planes
    bool cutGiven[3] = {false, false, false};
    PlanView view = PlanView::kTop;
    bool viewGiven = false;
    bool tree = false, json = false;
    int depth = -1;  // -1: the whole tree
    bool depthGiven = false;

    bool Any() const { return tree || json || !objPath.empty() || !svgPath.empty() || !htmlPath.empty(); }
};

// Takes the view option at argv[i] with its value, advancing i past the value. Returns 1 when it took
// one, 0 when argv[i] is no view option, -1 with `error` set for a missing or bad value.
int ParseViewOption(int argc, char** argv, int& i, ViewRequest& request, std::string& error);
// Empty when the options fit together, else the reason.
std::string ViewRequestError(const ViewRequest& request, bool check);
// Makes the views of a file that loaded without a fatal problem; returns the exit status.
int RunViews(const BzmFile& file, const ViewRequest& request, std::FILE* out, std::FILE* err);

}  // namespace ase2bzm::dump
