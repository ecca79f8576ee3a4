// The thread count setting and the parallel loops, on oneTBB task arenas.
#include "core/Threads.h"

#include "core/RunContext.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ase2bzm {

namespace {

std::atomic<int> requested{0};  // 0: the default

#if defined(ASE2BZM_PLAIN_THREADS)
// For ThreadSanitizer: the task library's own synchronisation is not instrumented, so the sanitizer would take
// every loop over it for a race. Plain threads, which it sees start and join, run the same bodies instead:
// `threads` of them take every `threads`-th range, so that each has work however short the loop is.
void onPlainThreads(int threads, size_t count, size_t grain, LoopBody body) {
    const size_t stride = grain * static_cast<size_t>(threads);
    auto work = [&](size_t first) {
        for (size_t begin = first; begin < count; begin += stride) body(begin, std::min(count, begin + grain));
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) helpers.emplace_back(work, grain * static_cast<size_t>(i));
    work(0);
    for (std::thread& helper : helpers) helper.join();
}
#endif

// One arena per count, made when a loop first needs it; an arena caps the threads TBB uses.
// The global limit is raised with it, so that a count above the cores is honoured silently.
//
// The arena may instead be made ahead by a thread of its own (startThreadsAhead). That thread owns the
// arena's fields until it is joined, and every other use goes through forCount, which joins it first under
// the lock: thread start and join order its writes before any other thread's reads.
struct Arena {
    std::mutex lock;
    int size = 0;
    std::unique_ptr<tbb::global_control> limit;
    std::unique_ptr<tbb::task_arena> arena;
    std::thread starter;

    ~Arena() {
        if (starter.joinable()) starter.join();
    }

    tbb::task_arena& forCount(int count) {
        std::lock_guard<std::mutex> guard(lock);
        if (starter.joinable()) starter.join();
        return make(count);
    }

    void startAhead(int count) {
        std::lock_guard<std::mutex> guard(lock);
        if (starter.joinable() || (arena && size == count)) return;
        try {
            starter = std::thread([this, count] { wake(make(count), count); });
        } catch (const std::system_error&) {
            // No thread to spare: the first loop makes the arena itself.
        }
    }

private:
    tbb::task_arena& make(int count) {
        if (!arena || size != count) {
            arena.reset();
            limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                          static_cast<size_t>(count));
            arena = std::make_unique<tbb::task_arena>(count);
            size = count;
        }
        return *arena;
    }

    // The first work in an arena makes the library set up its scheduler and ask for the worker threads;
    // a loop of one empty task per thread is enough, and the workers keep running after it for a while.
    static void wake(tbb::task_arena& arena, int count) {
        arena.execute([count] {
            tbb::parallel_for(
                0, count, [](int) {}, tbb::simple_partitioner());
        });
    }
};

Arena& sharedArena() {
    static Arena arena;
    return arena;
}

}  // namespace

int defaultThreadCount() {
    if (const char* text = std::getenv("ASE2BZM_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value >= 1 && value <= 4096) return static_cast<int>(value);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

void startThreadsAhead() {
#if defined(ASE2BZM_PLAIN_THREADS)
    return;
#endif
    const int threads = threadCount();
    if (threads > 1) sharedArena().startAhead(threads);
}

void setThreadCount(int count) { requested.store(count < 1 ? 0 : count); }

int threadCount() {
    const int count = requested.load();
    if (count >= 1) return count;
    static const int fallback = defaultThreadCount();
    return fallback;
}

void parallelFor(size_t count, size_t grain, LoopBody body) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    const int threads = threadCount();
    if (threads <= 1 || count <= grain) {
        for (size_t begin = 0; begin < count; begin += grain) body(begin, std::min(count, begin + grain));
        return;
    }
    RunContext& caller = run();
#if defined(ASE2BZM_PLAIN_THREADS)
    onPlainThreads(threads, count, grain, [&](size_t begin, size_t end) {
        ScopedRunContext scope(caller);
        body(begin, end);
    });
    return;
#endif
    sharedArena().forCount(threads).execute([&] {
        tbb::this_task_arena::isolate([&] {
            tbb::parallel_for(tbb::blocked_range<size_t>(0, count, grain),
                              [&](const tbb::blocked_range<size_t>& range) {
                                  ScopedRunContext scope(caller);
                                  body(range.begin(), range.end());
                              });
        });
    });
}

void parallelForWork(size_t count, size_t itemWork, LoopBody body) {
    if (count == 0) return;
    if (itemWork == 0) itemWork = 1;
    // Compared by division: count * itemWork may pass the range.
    const bool small = kSerialLoopWork > 0 && count <= (kSerialLoopWork - 1) / itemWork;
    if (small || threadCount() <= 1) {
        body(0, count);
        return;
    }
    parallelFor(count, std::max<size_t>(1, kLoopTaskWork / itemWork), body);
}

namespace {
void invoke(const std::function<void()>& first, const std::function<void()>& second, bool isolated) {
    const int threads = threadCount();
    if (threads <= 1) {
        first();
        second();
        return;
    }
    // A thread that waits for the two may take up tasks of another conversion meanwhile; each task names its own.
    RunContext& caller = run();
    const auto firstHere = [&] {
        ScopedRunContext scope(caller);
        first();
    };
    const auto secondHere = [&] {
        ScopedRunContext scope(caller);
        second();
    };
#if defined(ASE2BZM_PLAIN_THREADS)
    (void)isolated;
    std::thread other(secondHere);
    firstHere();
    other.join();
    return;
#endif
    sharedArena().forCount(threads).execute([&] {
        if (isolated)
            tbb::this_task_arena::isolate([&] { tbb::parallel_invoke(firstHere, secondHere); });
        else
            tbb::parallel_invoke(firstHere, secondHere);
    });
}
}  // namespace

void parallelInvoke(const std::function<void()>& first, const std::function<void()>& second) {
    invoke(first, second, true);
}

void parallelInvokeStealing(const std::function<void()>& first, const std::function<void()>& second) {
    invoke(first, second, false);
}

}  // namespace ase2bzm
