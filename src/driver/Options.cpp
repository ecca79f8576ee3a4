// Option parsing for the converter, with CLI11; the help text is written here to keep its wording.
#include "driver/Options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#ifndef ASE2BZM_VERSION
// Used when the build defines no version. A definition given by the build must expand to a quoted
// string, because it is appended to a std::string for --version.
#define ASE2BZM_VERSION "unknown"
#endif

namespace ase2bzm {

namespace {

// The status of a refused command line; --help, --version and --formats end the run with 0
// instead.
constexpr int kExitUsage = 1;
// Far above any machine this runs on; a larger number is a typing error, not a request.
constexpr int kMaxThreads = 4096;

constexpr const char* kUsageLine = "usage: ase2bzm INPUT.ase OUTPUT.bzm\n";
// A run reads one input and writes one output; a third path is a mistake (often a glob), and taking any two
// of them would write over a scene.
constexpr size_t kPathsPerRun = 2;

// The value of -j must be a whole number before its range means anything; digits that overflow are a number
// out of range, which the range check reports.
std::string checkIsNumber(std::string& value) {
    // std::from_chars takes a leading minus but not a plus, so the plus is stepped over here: "+8"
    // reads as 8.
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (first != last && *first == '+') ++first;
    long long number = 0;
    // On overflow from_chars still moves `end` past all the digits, so twenty nines pass this
    // check and fail the range check. "12x" stops at the x, and an empty value is an invalid
    // argument. The validator accepts by returning an empty string.
    const auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc::invalid_argument || end != last) return "'" + value + "' is not a number";
    return {};
}
constexpr const char* kBatchUsageLine = "usage: ase2bzm -o DIR INPUT...\n";

// Nothing ties this text to the options registered in parseCommandLine, which carry no
// descriptions of their own: an option added, renamed or given another default there has to be
// changed here by hand.
constexpr const char* kHelp =
    "usage: ase2bzm [OPTIONS] INPUT.ase OUTPUT.bzm\n"
    "       ase2bzm [OPTIONS] -o DIR INPUT...\n"
    "\n"
    "Converts a 3D level scene (ASE text, or glTF, OBJ, FBX or Collada: see\n"
    "--formats) into a BZM level file. Progress lines and node dumps go to\n"
    "standard output, the trace of the BSP build to zorvexout.txt in the working\n"
    "directory. Options may stand before, between or after the two paths.\n"
    "\n"
    "Options:\n"
    "  -h, --help         show this text and exit\n"
    "      --version      show the name and version and exit\n"
    "      --trace FILE   write the trace to FILE instead of zorvexout.txt\n"
    "      --no-trace     write no trace, and spend no time formatting it\n"
    "  -q, --quiet        no progress lines or node dumps on standard output and\n"
    "                     no live progress (failure messages and warnings still\n"
    "                     appear)\n"
    "  -j, --threads N    threads for the parallel stages (default: ASE2BZM_THREADS\n"
    "                     or the cores available); the output does not depend on it\n"
    "      --summary      print the summary on standard error even when it is not\n"
    "                     a terminal\n"
    "      --strict       any warning fails the run (exit 251), and the output is\n"
    "                     not written\n"
    "      --from FORMAT  read the input as FORMAT whatever its extension says:\n"
    "                     ase, gltf, obj, fbx or dae (see --formats); by default\n"
    "                     .gltf, .glb, .obj, .fbx and .dae are imported, and\n"
    "                     every other input is read as ASE\n"
    "      --formats      list the input formats this build reads and exit\n"
    "      --up y|z       the imported scene's up axis, instead of the one its\n"
    "                     format or file declares (not for ASE input)\n"
    "      --scale F      multiply every imported coordinate by F (above 0; not\n"
    "                     for ASE input)\n"
    "  --                 take every later argument as a path\n"
    "\n"
    "Batch form:\n"
    "  -o, --output-dir DIR  convert every INPUT to DIR/<stem>.bzm, several at once;\n"
    "                     quiet, with one summary line per level and a total on\n"
    "                     standard error\n"
    "      --trace-dir TDIR  write each level's trace to TDIR/<stem>.txt (default:\n"
    "                     no traces)\n"
    "      --keep-going   convert the other levels when one fails (the default)\n"
    "      --fail-fast    start no level once one has failed\n"
    "\n"
    "On a terminal, standard error also shows the live progress and a summary.\n"
    "\n"
    "Exit status: 0 written; 1 bad arguments; 255 (-1) the trace cannot be written;\n"
    "254 (-2) the input cannot be read, or input, output and trace are not three\n"
    "different files;\n"
    "253 (-3) the output cannot be written; 252 (-4) standard output cannot be\n"
    "written; 251 (-5) warnings with --strict. The batch form exits with the\n"
    "status of the first failed level in the order of the inputs.\n";

// The list --formats prints: ASE first, then what the linked importer reads.
void printFormats(std::FILE* out) {
    // Spaced by hand to match the widths in the loop's format: 5 columns for the name and 12 for
    // the extensions, each followed by a space.
    std::fputs("ase   .ase         ASE text scene\n", out);
    for (const SceneFormatInfo& f : sceneFormats())
        if (sceneFormatAvailable(f.format))
            std::fprintf(out, "%-5.*s %-12.*s %.*s\n", static_cast<int>(f.name.size()), f.name.data(),
                         static_cast<int>(f.extensions.size()), f.extensions.data(), static_cast<int>(f.title.size()),
                         f.title.data());
}

}  // namespace

// Registers the options, lets CLI11 fill them, then checks what it cannot express and picks the
// batch or the single form. Whenever exitNow is set the message is already printed and the options
// may be half filled, so the caller must look at exitNow first.
CommandLine parseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine result;
    Options& o = result.options;
    std::vector<std::string> paths;
    // Kept apart from o.tracePath, which holds its default unless --trace was really given.
    std::string trace;

    CLI::App app{"ase2bzm"};
    app.set_help_flag("-h,--help");
    app.set_version_flag("--version", std::string("ase2bzm ") + ASE2BZM_VERSION);
    // Unknown options are collected rather than thrown, so that the message names the option itself.
    app.allow_extras();
    // The vector takes any number of paths, so that the checks further down can word their own
    // messages about the count.
    app.add_option("paths", paths);
    CLI::Option* traceOption = app.add_option("--trace", trace);
    CLI::Option* noTrace = app.add_flag("--no-trace");
    traceOption->excludes(noTrace);
    app.add_flag("-q,--quiet", o.quiet);
    app.add_flag("--summary", o.summary);
    app.add_flag("--strict", o.strict);
    // The validators run in the order they are added: "x" is reported as not a number, 5000 as out
    // of range. As 0 is refused, it cannot be asked for; runConverter sets the thread count only
    // for a value above 0.
    app.add_option("-j,--threads", o.threads)
        ->check(CLI::Validator(checkIsNumber, "N"))
        ->check(CLI::Range(1, kMaxThreads));
    std::string from;
    std::string up;
    CLI::Option* fromOption = app.add_option("--from", from);
    CLI::Option* formatsFlag = app.add_flag("--formats");
    CLI::Option* upOption = app.add_option("--up", up)->check(CLI::IsMember({"y", "z"}));
    CLI::Option* scaleOption = app.add_option("--scale", o.scale);
    CLI::Option* outputDir = app.add_option("-o,--output-dir", o.outputDir);
    CLI::Option* traceDir = app.add_option("--trace-dir", o.traceDir);
    // Bound to no variable, because going on is what happens without --fail-fast; the flag is
    // there to be accepted and to conflict with its opposite.
    CLI::Option* keepGoing = app.add_flag("--keep-going");
    CLI::Option* failFast = app.add_flag("--fail-fast", o.failFast);
    keepGoing->excludes(failFast);
    // Without -o these three are a parse error, so the single form never has to deal with them.
    for (CLI::Option* batchOnly : {traceDir, keepGoing, failFast}) batchOnly->needs(outputDir);
    outputDir->excludes(traceOption);

    try {
        // CLI11 reports help and version by throwing, and both types derive from ParseError: their
        // handlers must stay ahead of the general one, or --help would end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(kHelp, out);
        result.exitNow = 0;
        return result;
    } catch (const CLI::CallForVersion& e) {
        std::fprintf(out, "%s\n", e.what());
        result.exitNow = 0;
        return result;
    } catch (const CLI::ParseError& e) {
        std::fprintf(err, "ase2bzm: %s (see ase2bzm --help)\n", e.what());
        result.exitNow = kExitUsage;
        return result;
    }
    // The parser also hands back the "--" that ended the options.
    for (const std::string& word : app.remaining()) {
        if (word == "--") continue;
        std::fprintf(err, "ase2bzm: unknown option '%s' (see ase2bzm --help)\n", word.c_str());
        result.exitNow = kExitUsage;
        return result;
    }
    // Comes before the paths are counted, so --formats works without any.
    if (formatsFlag->count() > 0) {
        printFormats(out);
        result.exitNow = 0;
        return result;
    }
    // Written as a negated condition so that NaN, which fails every comparison, is refused along
    // with 0, negative numbers and infinity. It stands before the batch branch and so covers both
    // forms.
    if (scaleOption->count() > 0 && !(std::isfinite(o.scale) && o.scale > 0)) {
        std::fprintf(err, "ase2bzm: --scale: %g is not a number above 0 (see ase2bzm --help)\n", o.scale);
        result.exitNow = kExitUsage;
        return result;
    }
    std::optional<SceneFormat> named;
    // Setting bit 0x20 turns an ASCII capital into its small letter ('A' 0x41 becomes 'a' 0x61),
    // so "ASE" and "Ase" match too. The size is tested first, which keeps the three indexes in
    // range.
    const bool fromAse = fromOption->count() > 0 && from.size() == 3 && (from[0] | 0x20) == 'a' &&
                         (from[1] | 0x20) == 's' && (from[2] | 0x20) == 'e';
    // ASE is not looked up among the imported formats: `named` stays empty for it, and fromAse
    // tells that case from a run without --from.
    if (fromOption->count() > 0 && !fromAse) {
        named = sceneFormatNamed(from);
        if (!named || !sceneFormatAvailable(*named)) {
            std::fprintf(err, "ase2bzm: --from: this build reads no format '%s' (see ase2bzm --formats)\n",
                         from.c_str());
            result.exitNow = kExitUsage;
            return result;
        }
    }
    if (outputDir->count() > 0) {
        // An empty directory must be refused here, since runConverter recognises the batch form by
        // a non-empty outputDir.
        if (paths.empty() || o.outputDir.empty()) {
            std::fputs(kBatchUsageLine, err);
            result.exitNow = kExitUsage;
            return result;
        }
        o.inputs = paths;
        // The format stays undecided: runBatch looks at each input's extension when neither of
        // these two is set. For the same reason --up and --scale are not refused here, as the
        // inputs may mix ASE and imported scenes.
        o.fromFormat = named;
        o.fromAse = fromAse;
        // IsMember let through only "y" and "z", so whatever is not "z" is "y".
        if (upOption->count() > 0) o.up = up == "z" ? UpAxis::Z : UpAxis::Y;
        return result;
    }
    if (paths.size() < kPathsPerRun) {
        std::fputs(kUsageLine, err);
        result.exitNow = kExitUsage;
        return result;
    }
    if (paths.size() > kPathsPerRun) {
        std::fprintf(err,
                     "ase2bzm: %zu paths given; a run takes an input and an output, and -o DIR takes many inputs "
                     "(see ase2bzm --help)\n",
                     paths.size());
        result.exitNow = kExitUsage;
        return result;
    }
    o.input = paths[0];
    o.output = paths[1];
    if (noTrace->count() > 0) o.trace = false;
    if (traceOption->count() > 0) o.tracePath = trace;
    // --from wins over the extension: "a.obj" with --from ase goes to the ASE parser, "a.txt" with
    // --from obj to the importer. An empty importFormat means ASE to the conversion.
    if (!fromAse) o.importFormat = named ? named : sceneFormatOfPath(o.input);
    // Can only be judged once importFormat is settled, as the extension may be what makes the
    // input an imported scene.
    if (!o.importFormat && (upOption->count() > 0 || scaleOption->count() > 0)) {
        std::fputs("ase2bzm: --up and --scale apply to imported scenes, not to ASE input (see ase2bzm --help)\n", err);
        result.exitNow = kExitUsage;
        return result;
    }
    if (upOption->count() > 0) o.up = up == "z" ? UpAxis::Z : UpAxis::Y;
    return result;
}

}  // namespace ase2bzm
