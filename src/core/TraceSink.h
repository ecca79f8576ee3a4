// A stream whose bytes can be handed over without stdio, and the trace writes that use it.
#pragma once

#include <cstddef>
#include <cstdio>

namespace ase2bzm {

// What a stream's writes end up doing, reachable without the stdio path in front of it. The run's trace is a
// stream that only copies each write into a ring: through the sink a trace line costs that copy alone, not
// fwrite's layers and the cookie call as well. One stream at a time is bound to a sink; every other stream
// (held traces, memory streams, a trace that could not get its ring) is written through stdio as before.
class TraceSink {
public:
    virtual ~TraceSink() = default;

    // Takes all `size` bytes, as a write of them to the bound stream would. Called with the stream locked, so
    // it runs one at a time and in order with the stream's stdio writes.
    virtual void put(const char* data, size_t size) = 0;

    // Has writeTrace hand the bytes for `stream` to `sink` until unbind(sink). The stream must be unbuffered, so
    // that stdio never holds bytes written before a put; bind before any other thread can write to it.
    // False, and nothing bound, when another stream is bound already.
    static bool bind(std::FILE* stream, TraceSink* sink);
    // Ends the binding of `sink`, if it is bound; before the stream is closed.
    static void unbind(const TraceSink* sink);
};

// Writes `size` bytes to `stream` as fwrite does, through its sink when it is bound to one. Returns the bytes
// the stream took.
size_t writeTrace(std::FILE* stream, const char* data, size_t size);

}  // namespace ase2bzm
