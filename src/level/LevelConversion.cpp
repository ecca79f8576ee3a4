// One level's run: its own run context and counters, the trace, the input, the conversion and the output.
#include "level/LevelConversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "ase/AseParser.h"
#include "bsp/BuildStats.h"
#include "convert/Conversion.h"
#include "core/FileText.h"
#include "core/RunContext.h"
#include "level/BackgroundStream.h"
#include "convert/BzmWriter.h"
#include "level/OutputFile.h"
#include "level/SameFile.h"
#include "import/SceneImport.h"
#include "output/RecordIO.h"

namespace ase2bzm {

namespace {

// Exit codes of a single run, which a level's failure reports.
constexpr int kExitTrace = -1;
constexpr int kExitInput = -2;
constexpr int kExitOutput = -3;
constexpr int kExitStrict = -5;

// Fills in the status and reason and hands the status back, so a caller can report and leave in
// one return. An error of 0 is worded as EIO, since strerror(0) would describe a failure as a
// success.
int fail(LevelResult& result, int status, const char* action, const std::string& path, int error) {
    result.status = status;
    result.reason = std::string("cannot ") + action + " '" + path + "': " + std::strerror(error != 0 ? error : EIO);
    return status;
}

// The level's run context: the trace it writes, closed when the level ends early.
struct LevelContext {
    RunContext context;
    BuildStats stats;
    std::string notices;
    // The context points at this object's own stats and notices, so both must live as long as
    // anything uses the context.
    LevelContext() {
        context.out = nullptr;
        context.errText = &notices;
        context.stats = &stats;
    }
    ~LevelContext() {
        // Reached with an open trace only when the level stopped before closeStream, which sets
        // the pointer to null. The level has then already failed, so the result of this fclose is
        // not looked at.
        if (context.logFile != nullptr) std::fclose(context.logFile);
    }
    // A copy would point at the stats and notices of the object it came from, and both would close
    // the same trace.
    LevelContext(const LevelContext&) = delete;
    LevelContext& operator=(const LevelContext&) = delete;
};

// Runs the steps in an order that protects the files: path checks, trace, input, conversion,
// output, close of the trace, commit. Each failure returns its nonzero status with the reason set;
// 0 is returned only after the output is in place or in result.bzm.
int convertInto(const LevelJob& job, LevelContext& level, LevelResult& result) {
    RunFigures& figures = result.figures;
    RunContext& r = level.context;
    const bool fromFile = !job.text.has_value();
    // The path checks come before any open, because opening the trace truncates it and would empty
    // an input of the same name. For text in memory job.input is just a label, so it is not
    // compared.
    if (fromFile && !job.output.empty() && sameFile(job.input, job.output)) {
        result.status = kExitInput;
        result.reason = "'" + job.input + "' is both the input and the output";
        return kExitInput;
    }
    if (fromFile && !job.tracePath.empty() && sameFile(job.input, job.tracePath)) {
        result.status = kExitInput;
        result.reason = "'" + job.input + "' is both the input and the trace";
        return kExitInput;
    }
    // Applies to text in memory too: with one path for both, putting the output in place would
    // replace the trace just written.
    if (!job.tracePath.empty() && !job.output.empty() && sameFile(job.output, job.tracePath)) {
        result.status = kExitInput;
        result.reason = "'" + job.output + "' is both the output and the trace";
        return kExitInput;
    }
    if (!job.tracePath.empty()) {
        const int fd = ::open(job.tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // openBackgroundStream owns the descriptor even when it fails, so no close is needed here.
        r.logFile = fd < 0 ? nullptr : openBackgroundStream(fd);
        if (r.logFile == nullptr) return fail(result, kExitTrace, "create", job.tracePath, errno);
    }
    r.out = job.dumps;

    // This block ends the life of the file text and the parser's input before the conversion
    // starts; only the parsed scene goes on.
    ParsedScene parsed;
    {
        FileText file;
        // Cleared so that a load that fails without setting errno is reported as EIO, not with a
        // leftover error.
        errno = 0;
        if (fromFile && !file.load(job.input.c_str())) return fail(result, kExitInput, "read", job.input, errno);
        if (fromFile && job.format) {
            // The importer reads the file again, with its companions; the text only showed that it can be read.
            file.release();
            ImportResult imported =
                importScene(job.input, *job.format, ImportSettings{.up = job.up, .scale = job.scale});
            if (!imported.ok) {
                result.status = kExitInput;
                result.reason = "cannot read '" + job.input + "' as " +
                                std::string(sceneFormatInfo(*job.format).title) + ": " + imported.error;
                return kExitInput;
            }
            parsed = std::move(imported.parsed);
        } else {
            AseInput input = fromFile ? AseInput(file) : AseInput(std::string(*job.text));
            parsed = parseAse(input, kDefaultDisplayClass);
        }
    }
    Conversion c = convertScene(std::move(parsed));
    // Taken before the strict check, so a level that strict fails still lists the warnings that
    // caused it.
    result.warnings = c.leftOut.lines(job.input);
    // Under strict the output is not opened, so its path keeps what it held.
    if (job.strict && !c.leftOut.empty()) {
        result.status = kExitStrict;
        result.reason = "warnings are errors (--strict)";
        return kExitStrict;
    }
    figures.vertices = c.vertices.Count();
    figures.planes = c.planes.Count();
    figures.textures = c.strings.count();

    OutputFile file;
    MemorySink memory;
    // The writer sees only a ByteSink: memory unless an output path redirects it to the file.
    ByteSink* sink = &memory;
    if (!job.output.empty()) {
        if (!file.open(job.output)) return fail(result, kExitOutput, "create", job.output, file.error());
        sink = &file.sink();
    }
    errno = 0;
    const int64_t written =
        WriteBzm(*sink, &c.vertices, &c.planes, &c.strings, c.tree.get(), c.collisions.get(), c.treeBytes);
    if (written < 0) {
        // Saved first, because the close and unlink inside discard can overwrite errno.
        const int writeError = errno;
        if (!job.output.empty()) file.discard();
        return fail(result, kExitOutput, "write", job.output.empty() ? "<memory>" : job.output, writeError);
    }
    figures.bytes = written;
    // The output replaces what the path held only once the trace, too, is complete.
    if (r.logFile != nullptr) {
        int traceError = 0;
        // Closing is where a failed trace write shows up, as the writer thread only keeps its
        // error until then. The output is still temporary at this point and can be dropped.
        if (!closeStream(r.logFile, figures.traceBytes, traceError)) {
            if (!job.output.empty()) file.discard();
            return fail(result, kExitTrace, "write", job.tracePath, traceError);
        }
    }
    if (job.output.empty())
        result.bzm = std::move(memory.bytes);
    else if (!file.commit())
        return fail(result, kExitOutput, "write", job.output, file.error());
    return 0;
}

}  // namespace

LevelResult convertLevel(const LevelJob& job) {
    const auto started = std::chrono::steady_clock::now();
    LevelResult result;
    {
        // The inner block destroys the scope before the context it refers to, and both before the
        // time is taken.
        LevelContext level;
        ScopedRunContext scope(level.context);
        result.status = convertInto(job, level, result);
        // Moved out whether or not the level succeeded, since the context is about to be
        // destroyed.
        result.notices = std::move(level.notices);
        // Only these figures depend on success; convertInto stores the pool counts earlier, so a
        // level that fails while writing still carries them.
        if (result.status == 0) {
            RunFigures& f = result.figures;
            const BuildStats& stats = level.stats;
            f.output = job.output;
            f.faces = stats.input.load();
            f.polygons = stats.placed.load();
            f.splits = stats.splits.load();
            f.nodes = stats.nodes.load();
            f.depth = stats.depth.load();
            f.stalls = stats.stalls.load();
            f.traced = !job.tracePath.empty();
            f.tracePath = job.tracePath;
        }
    }
    result.figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace ase2bzm
