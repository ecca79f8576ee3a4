// Option parsing for the views and the run that writes them: text views to standard output, files all or none.
#include "dump/ViewRun.h"

#include <charconv>
#include <cmath>

#include "dump/BzmTool.h"
#include "dump/HtmlView.h"
#include "dump/JsonStats.h"
#include "dump/Level.h"
#include "dump/ObjExport.h"
#include "dump/SvgPlan.h"
#include "dump/TreeView.h"
#include "dump/ViewFiles.h"

namespace ase2bzm::dump {

// Turns command line options into a ViewRequest, checks that they go together, and makes the
// views. ParseViewOption returns 1 for an option it took, 0 for one that is not a view option and
// -1 with error set, leaving i on the last argument it used. ViewRequestError then judges the
// finished request, which is why options may come in any order. RunViews gathers the level once
// for all views, queues the files, and prints tree or JSON only after those files are in place.
int ParseViewOption(int argc, char** argv, int& i, ViewRequest& request, std::string& error) {
    const std::string arg = argv[i];
    // Each option with a value must be listed here as well as have a branch below: one left out is
    // reported as unknown, and one without a branch would be read as --depth.
    const bool takesValue = arg == "--obj" || arg == "--svg" || arg == "--html" || arg == "--textures" ||
                            arg == "--view" || arg == "--depth" || arg == "--color-by" || arg == "--cut" ||
                            arg == "--cut-x" || arg == "--cut-y";
    if (arg == "--tree") {
        request.tree = true;
        return 1;
    }
    if (arg == "--json") {
        request.json = true;
        return 1;
    }
    if (arg == "--cull") {
        request.cull = true;
        return 1;
    }
    // Tested before the missing value check, so that an unknown option at the end of the line is
    // left to the caller and not reported as lacking a value.
    if (!takesValue) return 0;
    if (i + 1 >= argc) {
        error = "option '" + arg + "' needs a value";
        return -1;
    }
    // The next argument is taken as it stands, even when it starts with dashes.
    const std::string value = argv[++i];
    if (arg == "--obj" || arg == "--svg" || arg == "--html") {
        if (value.empty()) {
            error = "option '" + arg + "' needs a file name";
            return -1;
        }
        (arg == "--obj" ? request.objPath : arg == "--svg" ? request.svgPath : request.htmlPath) = value;
    } else if (arg == "--textures") {
        if (value.empty()) {
            error = "option '--textures' needs a folder";
            return -1;
        }
        request.texturesDir = value;
        // The Given flags record that an option was typed, even with its default value, so that
        // ViewRequestError can object when the view it belongs to is absent.
        request.texturesGiven = true;
    } else if (arg == "--color-by") {
        if (value == "texture") {
            request.colourBy = ColourBy::kTexture;
        } else if (value == "depth") {
            request.colourBy = ColourBy::kDepth;
        } else if (value == "leaf") {
            request.colourBy = ColourBy::kLeaf;
        } else {
            error = "--color-by takes texture, depth or leaf, not '" + value + "'";
            return -1;
        }
        request.colourByGiven = true;
    } else if (arg == "--cut" || arg == "--cut-x" || arg == "--cut-y") {
        double at = 0;
        const char* end = value.data() + value.size();
        const auto [stop, failure] = std::from_chars(value.data(), end, at);
        // The whole text must be used up, so "12abc" is refused. The last test is needed because
        // from_chars also accepts "inf" and "nan".
        if (failure != std::errc() || stop != end || !std::isfinite(at)) {
            error = arg + " takes a number, not '" + value + "'";
            return -1;
        }
        // Plain --cut is the z axis. The order x, y, z is shared with kCutNames in
        // ViewRequestError and with the PlanCut lines in RunViews.
        const int axis = arg == "--cut-x" ? 0 : arg == "--cut-y" ? 1 : 2;
        request.cut[axis] = at;
        request.cutGiven[axis] = true;
    } else if (arg == "--view") {
        if (value == "top") {
            request.view = PlanView::kTop;
        } else if (value == "front") {
            request.view = PlanView::kFront;
        } else if (value == "side") {
            request.view = PlanView::kSide;
        } else {
            error = "--view takes top, front or side, not '" + value + "'";
            return -1;
        }
        request.viewGiven = true;
    } else {
        // Only --depth is left at this point.
        int depth = 0;
        const char* end = value.data() + value.size();
        const auto [stop, failure] = std::from_chars(value.data(), end, depth);
        // A number too large for an int comes back as a failure; a minus sign is parsed, so
        // negative depths need their own test.
        if (failure != std::errc() || stop != end || depth < 0) {
            error = "--depth takes a whole number from 0 up, not '" + value + "'";
            return -1;
        }
        request.depth = depth;
        request.depthGiven = true;
    }
    return 1;
}

// Returns the message for the first conflict found, or an empty string when the request can be
// run.
std::string ViewRequestError(const ViewRequest& request, bool check) {
    if (check && request.Any()) return "--check makes no views";
    if (request.tree && request.json) return "--tree and --json both write to standard output: choose one";
    if (request.depthGiven && !request.tree) return "--depth needs --tree";
    if (request.viewGiven && request.svgPath.empty()) return "--view needs --svg";
    // Without the test for empty, two views that were both not asked for would count as naming the
    // same file.
    if (!request.objPath.empty() && request.objPath == request.svgPath) return "--obj and --svg name the same file";
    // --obj also writes a material library whose name the user never typed, so the other outputs
    // are compared with that derived path too.
    if (!request.objPath.empty() && MtlPathFor(request.objPath) == request.svgPath)
        return "--svg names the material library of --obj";
    if (request.texturesGiven && request.htmlPath.empty()) return "--textures needs --html";
    if (request.colourByGiven && request.htmlPath.empty() && request.svgPath.empty())
        return "--color-by needs --svg or --html";
    if (request.cull && request.svgPath.empty()) return "--cull needs --svg";
    static const char* const kCutNames[3] = {"--cut-x", "--cut-y", "--cut"};
    for (int axis = 0; axis < 3; ++axis)
        if (request.cutGiven[axis] && request.svgPath.empty()) return std::string(kCutNames[axis]) + " needs --svg";
    // Inside this block htmlPath is not empty, so an absent --svg or --obj cannot compare equal to
    // it.
    if (!request.htmlPath.empty()) {
        if (request.htmlPath == request.svgPath) return "--svg and --html name the same file";
        if (request.htmlPath == request.objPath) return "--obj and --html name the same file";
        if (!request.objPath.empty() && MtlPathFor(request.objPath) == request.htmlPath)
            return "--html names the material library of --obj";
    }
    return "";
}

// The order matters: every file view is built before anything is written, notes go to err next,
// then the files are committed together, and standard output comes last.
int RunViews(const BzmFile& file, const ViewRequest& request, std::FILE* out, std::FILE* err) {
    const Level level = GatherLevel(file);
    ViewFiles files;
    std::vector<std::string> notes;
    if (!request.objPath.empty()) {
        const std::string mtlPath = MtlPathFor(request.objPath);
        // The exporter gets only the file name of the library: "out/map.mtl" is passed as
        // "map.mtl", and a path without a slash goes through whole.
        const size_t slash = mtlPath.find_last_of('/');
        ObjText obj = ExportObj(file, level, slash == std::string::npos ? mtlPath : mtlPath.substr(slash + 1), notes);
        // Both files join the same commit, so a geometry file is not left behind without its
        // library.
        files.Add(request.objPath, std::move(obj.obj));
        files.Add(mtlPath, std::move(obj.mtl));
    }
    if (!request.svgPath.empty()) {
        PlanOptions plan;
        plan.view = request.view;
        plan.colourBy = request.colourBy;
        plan.cull = request.cull;
        // Each PlanCut pairs the flag with its position; without the flag a cut at 0 could not be
        // told from no cut.
        plan.cutX = PlanCut{request.cutGiven[0], request.cut[0]};
        plan.cutY = PlanCut{request.cutGiven[1], request.cut[1]};
        plan.cutZ = PlanCut{request.cutGiven[2], request.cut[2]};
        files.Add(request.svgPath, SvgPlan(file, level, plan, notes));
    }
    if (!request.htmlPath.empty()) {
        const HtmlOptions options{request.texturesGiven, request.texturesDir, request.colourBy};
        files.Add(request.htmlPath, HtmlView(file, level, options, notes));
    }
    // The views share the volumes and records they leave out: each is named once.
    std::vector<std::string> seen;
    // Notes keep the order in which they first appeared. Each is compared with all those already
    // printed, so the cost grows with the square of the number of different notes.
    for (const std::string& note : notes) {
        bool repeated = false;
        for (const std::string& s : seen) repeated = repeated || s == note;
        if (repeated) continue;
        seen.push_back(note);
        std::fprintf(err, "bzmdump: %s: %s\n", file.name.c_str(), note.c_str());
    }
    std::string error;
    // On failure the run stops here, before tree or JSON output, so standard output stays empty.
    if (!files.Commit(error)) {
        std::fprintf(err, "bzmdump: %s\n", error.c_str());
        return kExitWriteFailed;
    }
    // Written as they are made, not held whole: they grow with the records and the sections. A failure to write
    // standard output is caught and reported where the tool ends.
    if (request.tree) WriteTreeView(file, level, request.depth, out);
    if (request.json) WriteJsonStats(file, level, out);
    return kExitOk;
}

}  // namespace ase2bzm::dump
