// The number of threads the converter's parallel loops may use, and the loop that honours it.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

namespace ase2bzm {

// Defaults to the cores available; a count below 1 means that default again. Every result is
// combined in a fixed order, so the count changes the speed, never a byte. Set it between
// conversions, not while a parallel loop runs.
void setThreadCount(int count);
int threadCount();
// The default: the ASE2BZM_THREADS environment variable when it holds a positive number,
// otherwise the cores available.
int defaultThreadCount();

// Sets up the thread pool for threadCount() threads on a thread of its own and returns at once, so that the
// caller can do other work while the pool's threads start; the first parallel loop waits for it to be done.
// Nothing starts with one thread. Call it once the count is set; a later setThreadCount stays safe and only
// makes the work ahead wasted.
void startThreadsAhead();

// The body of a parallel loop, by reference: the callable it is made from must outlive the loop, as a
// lambda written in the call does. A std::function would copy the lambda and allocate for it on every
// call, also for the many loops small enough to stay on the caller's thread.
class LoopBody {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, LoopBody>)
        LoopBody(F&& body)  // NOLINT(google-explicit-constructor): made from the lambda in the call
        : object_(const_cast<void*>(static_cast<const void*>(&body))),
          call_([](void* object, size_t begin, size_t end) {
              (*static_cast<std::remove_reference_t<F>*>(object))(begin, end);
          }) {}
    void operator()(size_t begin, size_t end) const { call_(object_, begin, end); }

private:
    void* object_;
    void (*call_)(void*, size_t, size_t);
};

// Runs body(begin, end) over consecutive ranges covering [0, count), each at most `grain` long,
// on up to threadCount() threads; with one thread, or a single range, on the caller's thread in order.
void parallelFor(size_t count, size_t grain, LoopBody body);
// The same loop sized by its work: `itemWork` is what one item costs, in polygon classifications
// (the unit of the scoring loops; other loops convert their cost into it). A loop whose whole work
// is below what waking other threads costs runs on the caller's thread; otherwise the tasks get
// about the same work each.
void parallelForWork(size_t count, size_t itemWork, LoopBody body);
// The two sizes parallelForWork goes by, fixed for the build by the CMake cache variables of the same
// names. Waking the other threads and joining them costs tens of microseconds: a loop of less work than
// the first (about 100 microseconds on one core) is done sooner by the caller alone. A task gets about
// the second: large enough that scheduling it is noise, small enough that the tasks of a loop just above
// the first still spread over several threads. A build with 0 and 1 shares every loop out, one item a
// task, so that small inputs take the paths large ones take on several threads.
#ifndef ASE2BZM_SERIAL_LOOP_WORK
#define ASE2BZM_SERIAL_LOOP_WORK 131072
#endif
#ifndef ASE2BZM_LOOP_TASK_WORK
#define ASE2BZM_LOOP_TASK_WORK 16384
#endif
inline constexpr size_t kSerialLoopWork = ASE2BZM_SERIAL_LOOP_WORK;
inline constexpr size_t kLoopTaskWork = ASE2BZM_LOOP_TASK_WORK;
// The loops above and parallelInvoke are isolated: a caller that waits for its tasks runs only tasks they made
// meanwhile, never a task of other work, which could overwrite what the caller keeps per thread.
//
// Runs both, possibly at the same time.
void parallelInvoke(const std::function<void()>& first, const std::function<void()>& second);
// The same for two long pieces of work: a caller waiting for the other one may run any task meanwhile, so
// neither may rely on what its thread keeps per thread across a wait.
void parallelInvokeStealing(const std::function<void()>& first, const std::function<void()>& second);

}  // namespace ase2bzm
