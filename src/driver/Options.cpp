// Option parsing for the converter, with CLI11; the help text is written here to keep its wording.
#include "driver/Options.h"

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#ifndef ASE2BZM_VERSION
#define ASE2BZM_VERSION "unknown"
#endif

namespace ase2bzm {

namespace {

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
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (first != last && *first == '+') ++first;
    long long number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc::invalid_argument || end != last) return "'" + value + "' is not a number";
    return {};
}

constexpr const char* kHelp =
    "usage: ase2bzm [OPTIONS] INPUT.ase OUTPUT.bzm\n"
    "\n"
    "Converts an ASE text scene into a BZM level file. Progress lines and node\n"
    "dumps go to standard output, the trace of the BSP build to zorvexout.txt in\n"
    "the working directory. Options may stand before or after the two paths.\n"
    "\n"
    "Options:\n"
    "  -h, --help         show this text and exit\n"
    "      --version      show the name and version and exit\n"
    "      --trace FILE   write the trace to FILE instead of zorvexout.txt\n"
    "      --no-trace     write no trace, and spend no time formatting it\n"
    "  -q, --quiet        no progress lines or node dumps on standard output\n"
    "                     (failure messages still appear)\n"
    "  -j, --threads N    threads for the parallel stages (default: ASE2BZM_THREADS\n"
    "                     or the cores available); the output does not depend on it\n"
    "      --summary      print the summary on standard error even when it is not\n"
    "                     a terminal\n"    "      --strict       any warning fails the run (exit 251), and the output is\n"
    "                     not written\n"
    "  --                 take every later argument as a path\n"
    "\n"
    "On a terminal, standard error also shows the live progress and a summary.\n"
    "\n"
    "Exit status: 0 written; 1 bad arguments; 255 (-1) the trace cannot be written;\n"
    "254 (-2) the input cannot be read, or input, output and trace are not three\n"
    "different files;\n"
    "253 (-3) the output cannot be written; 252 (-4) standard output cannot be\n"
    "written; 251 (-5) warnings with --strict.\n";

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine result;
    Options& o = result.options;
    std::vector<std::string> paths;
    std::string trace;

    CLI::App app{"ase2bzm"};
    app.set_help_flag("-h,--help");
    app.set_version_flag("--version", std::string("ase2bzm ") + ASE2BZM_VERSION);
    // Unknown options are collected rather than thrown, so that the message names the option itself.
    app.allow_extras();
    app.add_option("paths", paths);
    CLI::Option* traceOption = app.add_option("--trace", trace);
    CLI::Option* noTrace = app.add_flag("--no-trace");
    traceOption->excludes(noTrace);
    app.add_flag("-q,--quiet", o.quiet);
    app.add_flag("--summary", o.summary);
    app.add_flag("--strict", o.strict);
    app.add_option("-j,--threads", o.threads)
        ->check(CLI::Validator(checkIsNumber, "N"))
        ->check(CLI::Range(1, kMaxThreads));

    try {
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
    if (paths.size() < kPathsPerRun) {
        std::fputs(kUsageLine, err);
        result.exitNow = kExitUsage;
        return result;
    }
    if (paths.size() > kPathsPerRun) {
        std::fprintf(err, "ase2bzm: %zu paths given; a run takes an input and an output (see ase2bzm --help)\n",
                     paths.size());
        result.exitNow = kExitUsage;
        return result;
    }
    o.input = paths[0];
    o.output = paths[1];
    if (noTrace->count() > 0) o.trace = false;
    if (traceOption->count() > 0) o.tracePath = trace;
    return result;
}

}  // namespace ase2bzm
