// The one stream bound to a sink, and the trace writes that go around stdio for it.
#include "core/TraceSink.h"

#include <atomic>

namespace ase2bzm {

namespace {
// The sink is stored before the stream is published and read after it is seen: a writer that finds its stream
// here finds the sink that goes with it.
std::atomic<std::FILE*> boundStream{nullptr};
std::atomic<TraceSink*> boundSink{nullptr};
}  // namespace

bool TraceSink::bind(std::FILE* stream, TraceSink* sink) {
    TraceSink* none = nullptr;
    if (stream == nullptr || sink == nullptr || !boundSink.compare_exchange_strong(none, sink)) return false;
    boundStream.store(stream, std::memory_order_release);
    return true;
}

void TraceSink::unbind(const TraceSink* sink) {
    if (boundSink.load() != sink) return;
    boundStream.store(nullptr);
    boundSink.store(nullptr);
}

size_t writeTrace(std::FILE* stream, const char* data, size_t size) {
    if (stream == nullptr || size == 0) return 0;
    if (stream != boundStream.load(std::memory_order_acquire)) return std::fwrite(data, 1, size, stream);
    // The stream's own lock keeps the sink's single-writer rule that fwrite keeps.
    ::flockfile(stream);
    boundSink.load(std::memory_order_relaxed)->put(data, size);
    ::funlockfile(stream);
    return size;
}

}  // namespace ase2bzm
