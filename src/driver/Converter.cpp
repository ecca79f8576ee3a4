// The conversion run: options, the trace and the input, parse, build, convert, pool, write, and the report.
#include "driver/Converter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ase/AseParser.h"
#include "bsp/BuildStats.h"
#include "convert/BzmWriter.h"
#include "convert/Conversion.h"
#include "core/RunContext.h"
#include "core/TemporaryFiles.h"
#include "core/Threads.h"
#include "core/FileText.h"
#include "core/HeldTrace.h"
#include "level/BackgroundStream.h"
#include "driver/Batch.h"
#include "driver/Options.h"
#include "level/OutputFile.h"
#include "driver/Progress.h"
#include "level/SameFile.h"
#include "level/Summary.h"
#include "import/SceneImport.h"

namespace ase2bzm {

namespace {

// Standard output's buffer decides where its bytes fall among standard error's when both go to one file,
// and which write meets a file-size limit.
constexpr size_t kStreamBuffer = 1 << 20;

// Exit codes of the run; the negative ones reach the shell as 255, 254, 253 and 252.
constexpr int kExitTrace = -1;
constexpr int kExitInput = -2;
constexpr int kExitOutput = -3;
constexpr int kExitStdout = -4;
constexpr int kExitStrict = -5;

// The reason of a failure, on standard error; the message on standard output keeps its own wording.
void reportReason(const char* action, const std::string& path, int error) {
    std::fprintf(stderr, "ase2bzm: cannot %s '%s': %s\n", action, path.c_str(),
                 std::strerror(error != 0 ? error : EIO));
}

// Why a path is refused for writing: it names the same file as another path of the run.
void reportSameFile(const std::string& path, const char* role, const std::string& other) {
    std::fprintf(stderr, "ase2bzm: cannot write '%s': it is the same file as the %s '%s'\n", path.c_str(), role,
                 other.c_str());
}

// The trace, written by a thread of its own. What fopen(path, "wb+") opens: a new file gets what the umask
// allows, and a pipe without a reader does not block the open. A pipe that has a reader is opened for writing
// only: opened for reading too, it would never see that reader leave, and once full it would hold the run for
// ever; written only, it fails the run with the write's reason instead.
std::FILE* openTrace(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
        // Without a reader this open fails at once (ENXIO), and the pipe is opened read-write below.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return openBackgroundStream(fd);
            ::close(fd);
        }
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    return fd < 0 ? nullptr : openBackgroundStream(fd);
}

// Closes a trace still open when the run ends early, so that its writer thread ends and what it holds reaches
// the file; the run's result is already decided then. The store of held traces goes with it.
struct TraceCloser {
    std::unique_ptr<TraceStore> heldTraces;
    ~TraceCloser() {
        RunContext& r = run();
        r.traceStore = nullptr;
        if (r.logFile != nullptr) std::fclose(r.logFile);
        r.logFile = nullptr;
    }
};

// Stream buffers of static storage: streams still open at exit are flushed after every
// destructor has run, so the buffers must never be destroyed.
struct StreamBuffers {
    char out[kStreamBuffer];
};

int convert(const Options& o, Progress& progress, RunFigures& figures) {
    // Writing would destroy the input before it is read, or the output would land on the trace (or the trace
    // on the output): nothing is opened for writing then.
    if (sameFile(o.input, o.output)) {
        std::printf("Error: '%s' is both the input and the output.\n", o.input.c_str());
        reportSameFile(o.output, "input", o.input);
        return kExitInput;
    }
    if (o.trace && sameFile(o.input, o.tracePath)) {
        std::printf("Error: '%s' is both the input and the trace.\n", o.input.c_str());
        reportSameFile(o.tracePath, "input", o.input);
        return kExitInput;
    }
    if (o.trace && sameFile(o.output, o.tracePath)) {
        std::printf("Error: '%s' is both the output and the trace.\n", o.output.c_str());
        reportSameFile(o.tracePath, "output", o.output);
        return kExitInput;
    }
    RunContext& r = run();
    TraceCloser traceCloser;
    if (o.trace) {
        r.logFile = openTrace(o.tracePath);
        if (r.logFile == nullptr) {
            const int error = errno;
            std::printf("could not open output file '%s'\n", o.tracePath.c_str());
            reportReason("create", o.tracePath, error);
            return kExitTrace;
        }
        traceCloser.heldTraces = std::make_unique<TraceStore>(TraceStore::spillDirectoryFor(o.tracePath));
        r.traceStore = traceCloser.heldTraces.get();
    }
    progress.phase("reading");
    FileText text;
    // A directory or a read error fails like a file that cannot be opened.
    errno = 0;
    if (!text.load(o.input.c_str())) {
        const int error = errno;
        std::printf("Error opening file: '%s'\n", o.input.c_str());
        reportReason("read", o.input, error);
        return kExitInput;
    }
    ParsedScene parsed;
    if (o.importFormat) {
        // The importer reads the file again, with its companions; the text only showed that it can be read.
        text.release();
        ImportResult imported = importScene(o.input, *o.importFormat, ImportSettings{.up = o.up, .scale = o.scale});
        if (!imported.ok) {
            std::printf("Error reading file: '%s'\n", o.input.c_str());
            std::fprintf(stderr, "ase2bzm: cannot read '%s' as %s: %s\n", o.input.c_str(),
                         std::string(sceneFormatInfo(*o.importFormat).title).c_str(), imported.error.c_str());
            return kExitInput;
        }
        parsed = std::move(imported.parsed);
    } else {
        AseInput input(text);
        parsed = parseAse(input, kDefaultDisplayClass);
    }
    text.release();  // the text is not needed past the parse

    progress.phase("building the tree");
    Conversion c = convertScene(std::move(parsed));
    // Under --strict a warning fails the run before the output is opened, so its path keeps what it held.
    const bool refused = o.strict && !c.leftOut.empty();
    progress.printAside([&] {
        for (const std::string& line : c.leftOut.lines(o.input))
            std::fprintf(stderr, "ase2bzm: warning: %s\n", line.c_str());
        if (refused) std::fputs("ase2bzm: warnings are errors (--strict)\n", stderr);
    });
    if (refused) return kExitStrict;
    figures.vertices = c.vertices.Count();
    figures.planes = c.planes.Count();
    figures.textures = c.strings.count();

    progress.phase("writing");
    OutputFile out;
    if (!out.open(o.output)) {
        std::printf("Error when opening '%s' for output.", o.output.c_str());
        reportReason("create", o.output, out.error());
        return kExitOutput;
    }
    errno = 0;
    const int64_t written =
        WriteBzm(out.sink(), &c.vertices, &c.planes, &c.strings, c.tree.get(), c.collisions.get(), c.treeBytes);
    const int writeError = errno;
    figures.bytes = written;
    if (written < 0) {
        out.discard();
        std::printf("Error when writing '%s'.\n", o.output.c_str());
        reportReason("write", o.output, writeError);
        return kExitOutput;
    }
    // The output replaces what the path held only once the trace, too, is complete.
    if (r.logFile != nullptr) {
        int traceError = 0;
        bool traceWritten = closeStream(r.logFile, figures.traceBytes, traceError);
        // Held bytes that could not be read back are missing from the trace as much as bytes that failed to write.
        if (const int heldError = r.traceStore != nullptr ? r.traceStore->error() : 0; heldError != 0 && traceWritten) {
            traceWritten = false;
            traceError = heldError;
        }
        if (!traceWritten) {
            out.discard();
            std::printf("Error when writing '%s'.\n", o.tracePath.c_str());
            reportReason("write", o.tracePath, traceError);
            return kExitTrace;
        }
    }
    if (!out.commit()) {
        std::printf("Error when writing '%s'.\n", o.output.c_str());
        reportReason("write", o.output, out.error());
        return kExitOutput;
    }
    return 0;
}

// Standard output is checked once, at the end: every earlier failed write leaves its error flag set. It is
// closed here, so that a failing close is seen too; nothing writes to it after the run.
bool closeStandardOutput(int& error) {
    errno = 0;
    bool ok = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    error = errno;
    if (std::fclose(stdout) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok;
}

// The run's exit code once standard output is closed.
int finishRun(int code) {
    if (int error = 0; !closeStandardOutput(error)) {
        std::fprintf(stderr, "ase2bzm: cannot write standard output: %s\n", std::strerror(error != 0 ? error : EIO));
        if (code == 0) code = kExitStdout;
    }
    return code;
}

}  // namespace

int runConverter(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    installSignalCleanup();
    static StreamBuffers buffers;
    // On a terminal the progress lines show as they are made; into a file or pipe they go in big blocks.
    const bool outTerminal = ::isatty(STDOUT_FILENO) == 1;
    std::setvbuf(stdout, buffers.out, outTerminal ? _IOLBF : _IOFBF, kStreamBuffer);

    const CommandLine commandLine = parseCommandLine(argc, argv, stdout, stderr);
    int code = 0;
    if (commandLine.exitNow) {
        code = *commandLine.exitNow;
    } else {
        const Options& o = commandLine.options;
        const bool errTerminal = ::isatty(STDERR_FILENO) == 1;
        // The run's own streams and counters, seen by every thread that works on it: the parallel loops hand the
        // caller's context to their tasks.
        RunContext context;
        BuildStats stats;
        context.stats = &stats;
        ScopedRunContext scope(context);
        // A level written to standard output itself takes every byte there: the run's text would break it.
        run().out = o.quiet || isStandardOutput(o.output) ? nullptr : stdout;
        if (o.threads > 0) setThreadCount(o.threads);
        if (!o.outputDir.empty()) return finishRun(runBatch(o, stderr, errTerminal));
        // The pool's threads start while the input is read and parsed.
        startThreadsAhead();
        RunFigures figures;
        {
            Progress progress(stderr, errTerminal && !o.quiet, [&stats] { return stats.read(); });
            code = convert(o, progress, figures);
        }
        if (code == 0 && (errTerminal || o.summary)) {
            figures.output = o.output;
            figures.faces = stats.input.load();
            figures.polygons = stats.placed.load();
            figures.splits = stats.splits.load();
            figures.nodes = stats.nodes.load();
            figures.depth = stats.depth.load();
            figures.stalls = stats.stalls.load();
            figures.traced = o.trace;
            figures.tracePath = o.tracePath;
            figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fputs(summaryLine(figures).c_str(), stderr);
        }
    }
    return finishRun(code);
}

}  // namespace ase2bzm
