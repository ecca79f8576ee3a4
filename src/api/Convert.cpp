// The library's conversions: a level's run translated to and from the public types.
#include <cmath>

#include "ase2bzm/ase2bzm.h"
#include "level/LevelConversion.h"
#include "import/SceneFormat.h"

namespace ase2bzm::lib {

namespace {

Result refuse(Status status, std::string error) {
    Result refused;
    refused.status = status;
    refused.error = std::move(error);
    return refused;
}

// OR-ing with 0x20 folds ASCII capitals, so 'A' (0x41) becomes 'a' (0x61) and "ASE" or "Ase" match
// too. The length test comes first and keeps the three indices in range.
bool isAse(const std::string& name) {
    return name.size() == 3 && (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 's' && (name[2] | 0x20) == 'e';
}

Result convert(const Source& source, const std::string& output, const ConvertOptions& options) {
    LevelJob job;
    job.input = source.path;
    // A file is read as the tool reads it: as --from says, else imported by its extension or read as ASE.
    if (source.inMemory) {
        // `from` is not consulted here: text in memory leaves the job's format at its default, and
        // `source.path` serves only as a name.
        job.text = source.text;
    } else if (options.from.empty()) {
        // "ase" matches neither this branch nor the next, so it leaves the format unset: with it
        // even "level.obj" is read as ASE, its extension ignored.
        job.format = sceneFormatOfPath(source.path);
    } else if (!isAse(options.from)) {
        job.format = sceneFormatNamed(options.from);
        if (!job.format || !sceneFormatAvailable(*job.format))
            return refuse(Status::Input, "this build reads no format '" + options.from + "'");
    }
    // Only lower case passes: 'Z' is refused.
    if (options.up != 0 && options.up != 'y' && options.up != 'z')
        return refuse(Status::Input, std::string("the up axis is 'y' or 'z', not '") + options.up + "'");
    if (options.up != 0) job.up = options.up == 'z' ? UpAxis::Z : UpAxis::Y;
    // Infinity would pass the comparison with 0, hence the separate finiteness test; NaN fails
    // both.
    if (!(std::isfinite(options.scale) && options.scale > 0))
        return refuse(Status::Input, "the scale must be a number above 0");
    job.scale = options.scale;
    job.output = output;
    job.tracePath = options.tracePath;
    job.dumps = options.dumps;
    job.strict = options.strict;
    LevelResult level = convertLevel(job);

    Result result;
    // The cast needs the level run's status numbers to equal those of Status; a change to one must
    // be made in the other.
    result.status = static_cast<Status>(level.status);
    result.error = std::move(level.reason);
    result.warnings = std::move(level.warnings);
    result.bzm = std::move(level.bzm);
    const RunFigures& f = level.figures;
    // Filled by position, so the order must follow the fields of Counts: two swapped figures of
    // the same type would still compile.
    result.counts = Counts{f.faces,    f.polygons, f.splits,   f.nodes, f.depth,     f.stalls,
                           f.vertices, f.planes,   f.textures, f.bytes, f.traceBytes};
    return result;
}

}  // namespace

Result convertToFile(const Source& source, const std::string& output, const ConvertOptions& options) {
    // An empty output is how convertToMemory asks for the bytes, so it must be caught before
    // convert would take it that way.
    if (output.empty()) return refuse(Status::Output, "no output path given");
    return convert(source, output, options);
}

Result convertToMemory(const Source& source, const ConvertOptions& options) { return convert(source, {}, options); }

}  // namespace ase2bzm::lib
