// The library's conversions: a level's run translated to and from the public types.
#include "ase2bzm/ase2bzm.h"
#include "driver/LevelConversion.h"
#include "import/SceneFormat.h"

namespace ase2bzm::lib {

namespace {

Result convert(const Source& source, const std::string& output, const ConvertOptions& options) {
    LevelJob job;
    job.input = source.path;
    // A file is read as the tool reads it: imported by its extension, or as ASE.
    if (source.inMemory)
        job.text = source.text;
    else
        job.format = sceneFormatOfPath(source.path);
    job.output = output;
    job.tracePath = options.tracePath;
    job.dumps = options.dumps;
    job.strict = options.strict;
    LevelResult level = convertLevel(job);

    Result result;
    result.status = static_cast<Status>(level.status);
    result.error = std::move(level.reason);
    result.warnings = std::move(level.warnings);
    result.bzm = std::move(level.bzm);
    const RunFigures& f = level.figures;
    result.counts = Counts{f.faces,    f.polygons, f.splits,   f.nodes, f.depth,     f.stalls,
                           f.vertices, f.planes,   f.textures, f.bytes, f.traceBytes};
    return result;
}

}  // namespace

Result convertToFile(const Source& source, const std::string& output, const ConvertOptions& options) {
    if (output.empty()) {
        Result refused;
        refused.status = Status::Output;
        refused.error = "no output path given";
        return refused;
    }
    return convert(source, output, options);
}

Result convertToMemory(const Source& source, const ConvertOptions& options) { return convert(source, {}, options); }

}  // namespace ase2bzm::lib
