// The batch form: stems checked first, then levels in input order, a bounded number at once, each on a thread.
#include "driver/Batch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/Threads.h"
#include "driver/BatchReport.h"
#include "level/LevelConversion.h"
#include "import/SceneFormat.h"

namespace ase2bzm {

namespace {

namespace fs = std::filesystem;

constexpr int kExitUsage = 1;
constexpr int kExitTrace = -1;
constexpr int kExitOutput = -3;

// Levels converted at once, at most, and never more than the threads: small levels keep few of the pool's threads
// busy each, so many of them side by side fill it; the memory is bounded by the budget below, not by this count.
constexpr int kMaxLevelsInFlight = 16;
// A level in flight holds its text, its parsed scene, its trees and the work memory of its build, several times its
// input. A level starts only while the inputs in flight, its own included, add up to no more than twice the
// largest input, so that the peak follows the largest levels rather than the count of inputs; one level always
// may start, however large. Twice: the largest level no longer holds back the small ones.
constexpr int kInFlightBudgetOfLargest = 2;

struct Level {
    std::string input;
    std::string output;
    std::string trace;
    uintmax_t inputBytes = 0;
    enum class State { Waiting, Converting, Done, Failed, Skipped } state = State::Waiting;
    int status = 0;
};

// The progress line's figures: the levels done and the names of those being converted.
void showProgress(BatchReport& report, const std::vector<Level>& levels) {
    size_t done = 0;
    std::vector<std::string> converting;
    for (const Level& level : levels) {
        if (level.state == Level::State::Done || level.state == Level::State::Failed) ++done;
        if (level.state == Level::State::Converting) converting.push_back(fs::path(level.input).filename().string());
    }
    report.show(done, converting);
}

// The stem of an input, or empty when the path names no file.
std::string stemOf(const std::string& input) {
    return fs::path(input).filename().empty() ? std::string() : fs::path(input).stem().string();
}

// Every level's paths, or the first reason to refuse the inputs.
bool planLevels(const Options& o, std::vector<Level>& levels, std::FILE* err) {
    std::map<std::string, size_t> byStem;
    for (const std::string& input : o.inputs) {
        const std::string stem = stemOf(input);
        if (stem.empty()) {
            std::fprintf(err, "ase2bzm: '%s' names no file\n", input.c_str());
            return false;
        }
        const auto [seen, added] = byStem.try_emplace(stem, levels.size());
        Level level;
        level.input = input;
        level.output = (fs::path(o.outputDir) / (stem + ".bzm")).string();
        if (!added) {
            std::fprintf(err, "ase2bzm: '%s' and '%s' would both be written to '%s'\n",
                         levels[seen->second].input.c_str(), input.c_str(), level.output.c_str());
            return false;
        }
        if (!o.traceDir.empty()) level.trace = (fs::path(o.traceDir) / (stem + ".txt")).string();
        std::error_code error;
        const uintmax_t bytes = fs::file_size(input, error);
        level.inputBytes = error ? 0 : bytes;
        levels.push_back(std::move(level));
    }
    return true;
}

bool makeFolder(const std::string& path, std::FILE* err) {
    std::error_code error;
    fs::create_directories(path, error);
    if (!error) return true;
    std::fprintf(err, "ase2bzm: cannot create '%s': %s\n", path.c_str(), error.message().c_str());
    return false;
}

// The account of a finished level: its summary line, or why it failed; warnings and notices first.
std::string accountOf(const Level& level, const LevelResult& result) {
    std::string text = result.notices;
    // The warnings name the input themselves.
    for (const std::string& warning : result.warnings) text += "ase2bzm: warning: " + warning + "\n";
    if (result.status == 0)
        text += summaryLine(result.figures);
    else
        text += "ase2bzm: " + level.input + ": " + result.reason + "\n";
    return text;
}

}  // namespace

int runBatch(const Options& o, std::FILE* err, bool errTerminal) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<Level> levels;
    if (!planLevels(o, levels, err)) return kExitUsage;
    if (!makeFolder(o.outputDir, err)) return kExitOutput;
    if (!o.traceDir.empty() && !makeFolder(o.traceDir, err)) return kExitTrace;

    uintmax_t largest = 0;
    for (const Level& level : levels) largest = std::max(largest, level.inputBytes);
    const uintmax_t budget = largest * kInFlightBudgetOfLargest;
    const size_t workers =
        std::min<size_t>(levels.size(), static_cast<size_t>(std::clamp(threadCount(), 1, kMaxLevelsInFlight)));

    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0;
    size_t inFlight = 0;
    uintmax_t inFlightBytes = 0;
    bool stopped = false;
    int64_t bytesWritten = 0;
    BatchReport report(err, errTerminal, levels.size());

    const auto work = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] {
                return next == levels.size() || stopped || inFlight == 0 ||
                       inFlightBytes + levels[next].inputBytes <= budget;
            });
            if (next == levels.size() || stopped) return;
            Level& level = levels[next++];
            ++inFlight;
            inFlightBytes += level.inputBytes;
            level.state = Level::State::Converting;
            showProgress(report, levels);
            held.unlock();

            LevelJob job;
            job.input = level.input;
            job.output = level.output;
            job.tracePath = level.trace;
            if (!o.fromAse) job.format = o.fromFormat ? o.fromFormat : sceneFormatOfPath(level.input);
            job.up = o.up;
            job.scale = o.scale;
            job.strict = o.strict;
            const LevelResult result = convertLevel(job);
            const std::string account = accountOf(level, result);

            held.lock();
            --inFlight;
            inFlightBytes -= level.inputBytes;
            level.status = result.status;
            level.state = result.status == 0 ? Level::State::Done : Level::State::Failed;
            bytesWritten += result.status == 0 ? result.figures.bytes : 0;
            if (result.status != 0 && o.failFast) stopped = true;
            showProgress(report, levels);
            report.lines(account);
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    startThreadsAhead();
    for (size_t i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer levels at once, then
        }
    }
    work();
    for (std::thread& thread : threads) thread.join();

    int code = 0;
    size_t converted = 0, failed = 0, skipped = 0;
    std::string notConverted;
    for (Level& level : levels) {
        if (level.state == Level::State::Waiting) {
            level.state = Level::State::Skipped;
            notConverted += "ase2bzm: " + level.input + ": not converted\n";
            ++skipped;
        }
        if (level.state == Level::State::Done) ++converted;
        if (level.state == Level::State::Failed) {
            ++failed;
            if (code == 0) code = level.status;
        }
    }
    char total[160];
    std::snprintf(total, sizeof total,
                  "total: %zu %s, %zu converted, %zu failed, %zu not converted; %lld bytes in %.2f s\n", levels.size(),
                  levels.size() == 1 ? "level" : "levels", converted, failed, skipped,
                  static_cast<long long>(bytesWritten),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    report.erase();
    report.lines(notConverted + total);
    return code;
}

}  // namespace ase2bzm
