// libFuzzer entry: arbitrary bytes are loaded, checked and shown as a BZM file, which must never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/RunContext.h"
#include "dump/BzmCheck.h"
#include "dump/BzmDump.h"
#include "dump/BzmFile.h"
#include "dump/HtmlView.h"
#include "dump/JsonStats.h"
#include "dump/Level.h"
#include "dump/ObjExport.h"
#include "dump/SvgPlan.h"
#include "dump/TreeView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The dump is formatted in full but thrown away: the fuzzer's own output stays readable.
    static std::FILE* const sink = std::fopen("/dev/null", "w");
    ase2bzm::RunContext& context = ase2bzm::run();
    context.out = sink;
    context.verbose = sink != nullptr;

    // Shown first: the round trip's writes record new child offsets in the tree.
    ase2bzm::dump::BzmFile file = ase2bzm::dump::LoadBzm("fuzz.bzm", std::vector<unsigned char>(data, data + size));
    if (!file.Fatal()) {
        ase2bzm::dump::DumpBzm(file);
        // Every view, made in memory only.
        const ase2bzm::dump::Level level = ase2bzm::dump::GatherLevel(file);
        std::vector<std::string> notes;
        ase2bzm::dump::ExportObj(file, level, "fuzz.mtl", notes);
        ase2bzm::dump::SvgPlan(file, level, ase2bzm::dump::PlanView::kFront, notes);
        // A section, by the tree's depth, drawn merged: every path of the plan's writer.
        ase2bzm::dump::PlanOptions plan;
        plan.colourBy = ase2bzm::dump::ColourBy::kDepth;
        plan.cutZ = ase2bzm::dump::PlanCut{true, 0.5};
        plan.mergeAbove = 0;
        ase2bzm::dump::SvgPlan(file, level, plan, notes);
        // No texture folder: the fuzzer reads no files of its own.
        ase2bzm::dump::HtmlView(file, level, ase2bzm::dump::HtmlOptions{false, "", ase2bzm::dump::ColourBy::kLeaf},
                                notes);
        ase2bzm::dump::TreeView(file, level, ase2bzm::dump::kTreeDepthAll);
        ase2bzm::dump::JsonStats(file, level);
    }
    ase2bzm::dump::CheckBzm(file);
    return 0;
}
