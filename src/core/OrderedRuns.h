// Text of a long sequence formatted in runs side by side and written in the sequence's order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <deque>

#include "core/Threads.h"
#include "core/TraceFormat.h"

namespace ase2bzm {

// The items of a sequence are formatted a run at a time, each run into a buffer of its own and the
// runs on as many threads as their work earns; the buffers are then written in item order. A batch
// of runs is formatted before any of it is written, and written before the next batch is formatted,
// so a long sequence is never held formatted whole, and where an item's text lands in the output
// depends on its position alone, never on the thread that formatted it.
//
// The buffers are kept with the room they grew to from one batch to the next, and from one use of
// the object to the next.
class OrderedRuns {
public:
    // Items per buffer: fewer, and a run's work no longer pays for handing it to a thread.
    static constexpr size_t kRun = 64;
    // Buffers formatted before they are written: what a batch holds at most.
    static constexpr size_t kBatchRuns = 64;
    static constexpr size_t kBatch = kRun * kBatchRuns;

    // Items [first, first + count), count at most kBatch. `format(buffer, from, to)` is called once per
    // run with the run's positions in the sequence and appends the items' text to `buffer`; then the
    // buffers are written to `out` in order. With no `out` nothing is formatted: `buffer` is null and
    // the calls do only the items' other work, side by side all the same. `itemWork` is what one item
    // costs, in the unit of parallelForWork.
    template <class Format>
    void batch(size_t first, size_t count, size_t itemWork, std::FILE* out, Format&& format) {
        const size_t runs = (count + kRun - 1) / kRun;
        if (out != nullptr)
            while (buffers_.size() < runs) buffers_.emplace_back();
        parallelForWork(runs, kRun * itemWork, [&](size_t fromRun, size_t toRun) {
            for (size_t k = fromRun; k < toRun; ++k) {
                TraceLine* const buffer = out != nullptr ? &buffers_[k] : nullptr;
                if (buffer != nullptr) buffer->clear();  // a batch cut short by a failure may have left text
                const size_t from = first + k * kRun;
                format(buffer, from, std::min(first + count, from + kRun));
            }
        });
        if (out != nullptr)
            for (size_t k = 0; k < runs; ++k) buffers_[k].write(out);
    }

    // Every item of [0, count), a batch at a time.
    template <class Format>
    void all(size_t count, size_t itemWork, std::FILE* out, Format&& format) {
        for (size_t first = 0; first < count; first += kBatch)
            batch(first, std::min(kBatch, count - first), itemWork, out, format);
    }

private:
    // A deque, as a buffer is neither copied nor moved: growing the set leaves the others in place.
    std::deque<TraceLine> buffers_;
};

}  // namespace ase2bzm
