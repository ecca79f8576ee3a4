// A write-only stdio stream whose bytes a thread of its own hands to the kernel, and the checked close of a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ase2bzm {

// The ring of a background stream: 1 MiB in all, what the stdio buffer it replaces took, whatever the run writes.
// Four buffers let the caller fill one while the writer sends another and two absorb a slow moment of the disk;
// a buffer of 256 KiB is still a large write for the kernel and stays in the cache between the two threads.
constexpr size_t kBackgroundChunkBytes = size_t{256} << 10;
constexpr size_t kBackgroundChunks = 4;
// Writes that fit gather in a stage of this size, which stays in the caller's cache, and enter the ring a stage at
// a time; a trace line is tens of bytes.
constexpr size_t kBackgroundStageBytes = size_t{16} << 10;

// Opens a stream on the descriptor `fd`, which the stream owns from then on (fclose closes it, also when it fails).
// Every write is copied into a ring of kBackgroundChunks buffers (short ones by way of the stage); a writer thread
// sends each full buffer to `fd`, in order, so the kernel's copy runs beside the caller's work. The caller waits only
// when every buffer is full.
//
// A failed write is not seen by the caller when it happens: the writer keeps the first errno, stops writing and
// drops every later byte. fclose hands over the last buffer, waits for the thread to finish and closes `fd`; it
// returns EOF with errno set to that first error (or to close's) when anything failed. Bytes reach `fd` in full
// buffers and at the close, not at fflush. ftell counts every byte written to the stream; it cannot read or seek.
// Returns nullptr with errno set, and `fd` closed, when the stream or its thread cannot be made.
std::FILE* openBackgroundStream(int fd);

// Flushes and closes `stream` (a background stream or any other) and sets it to null; false with `error` set when
// any write to it failed, or the close did. `bytes` gets the length written.
bool closeStream(std::FILE*& stream, int64_t& bytes, int& error);

}  // namespace ase2bzm
