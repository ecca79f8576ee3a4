// The background stream: a glibc cookie stream over a ring of buffers drained by a writer thread.
#include "level/BackgroundStream.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ase2bzm {

namespace {

// Copies `size` bytes into the ring. Long runs bypass the caches: the ring is read next by the
// writer thread, on another core, and a plain copy would first fetch every line it overwrites from
// where that thread last read it. The producer's time is what the run waits for; the writer's
// reads from memory are not.
void copyIntoRing(char* to, const char* from, size_t size) {
#if defined(__SSE2__)
    constexpr size_t kStreamFrom = 4096;  // shorter copies stay in the cache, whole lines or not
    if (size >= kStreamFrom) {
        const size_t head = (16 - reinterpret_cast<uintptr_t>(to) % 16) % 16;
        std::memcpy(to, from, head);
        to += head;
        from += head;
        size -= head;
        for (; size >= 64; size -= 64, to += 64, from += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
        }
    }
#endif
    std::memcpy(to, from, size);
}

// Has the system back `size` bytes at `bytes` with pages now, as a first write to each would, without writing
// them: safe while another thread writes there. Used by the writer thread on the ring as it starts, so that the
// first megabyte of a run's writes does not wait for a page fault every four kilobytes, which in a virtual machine
// costs microseconds each. Where the system cannot, each page comes with the first write to it.
void populate(char* bytes, size_t size) {
#if defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(bytes) + page - 1) / page * page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(bytes) + size) / page * page;
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)size;
#endif
}

// Makes every copy into the ring seen by the writer thread before the chunk is handed over.
void fenceRing() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// One producer (whoever holds the FILE's lock) fills chunk produced_ % kBackgroundChunks; the writer thread
// sends the chunks [consumed_, produced_) in order. A chunk is only ever touched by one side: the producer until
// it bumps produced_, the writer until it bumps consumed_, both under mutex_, which also orders the bytes.
class BackgroundStream {
public:
    explicit BackgroundStream(int fd) : fd_(fd) {
        for (Chunk& chunk : chunks_) chunk.bytes = std::make_unique_for_overwrite<char[]>(kBackgroundChunkBytes);
        writer_ = std::thread([this] {
            ::pthread_setname_np(::pthread_self(), "ase2bzm-writer");  // for profilers and debuggers
            // A pipe whose reader left fails the write (EPIPE), reported as any failed write is, instead of
            // ending the run by a signal that would leave its temporary output behind.
            sigset_t brokenPipe;
            sigemptyset(&brokenPipe);
            sigaddset(&brokenPipe, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
            populate(stage_.get(), kBackgroundStageBytes);
            for (Chunk& chunk : chunks_) populate(chunk.bytes.get(), kBackgroundChunkBytes);
            drain();
        });
    }
    ~BackgroundStream() { stopWriter(); }
    BackgroundStream(const BackgroundStream&) = delete;
    BackgroundStream& operator=(const BackgroundStream&) = delete;

    ssize_t write(const char* data, size_t size) {
        accepted_ += static_cast<off64_t>(size);
        // After a failure nothing more reaches the file: the copy would only be thrown away.
        if (error_.load(std::memory_order_relaxed) != 0) return static_cast<ssize_t>(size);
        if (size <= kBackgroundStageBytes - staged_) {
            std::memcpy(stage_.get() + staged_, data, size);
            staged_ += size;
            return static_cast<ssize_t>(size);
        }
        flushStage();
        if (size < kBackgroundStageBytes) {
            std::memcpy(stage_.get(), data, size);
            staged_ = size;
        } else {
            toRing(data, size);
        }
        return static_cast<ssize_t>(size);
    }

    off64_t accepted() const { return accepted_; }

    // Sends what is left, ends the writer and closes the descriptor; the first error, or 0.
    int close() {
        if (error_.load() == 0) flushStage();
        if (fill_ > 0) handOver();
        stopWriter();
        int error = error_.load();
        if (fd_ >= 0 && ::close(fd_) != 0 && error == 0) error = errno;
        fd_ = -1;
        return error;
    }

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };

    void toRing(const char* data, size_t size) {
        for (size_t left = size; left > 0;) {
            if (fill_ == 0) waitForFreeChunk();
            const size_t n = std::min(left, kBackgroundChunkBytes - fill_);
            copyIntoRing(chunks_[produced_ % kBackgroundChunks].bytes.get() + fill_, data, n);
            fill_ += n;
            data += n;
            left -= n;
            if (fill_ == kBackgroundChunkBytes) handOver();
        }
    }

    void flushStage() {
        if (staged_ == 0) return;
        toRing(stage_.get(), staged_);
        staged_ = 0;
    }

    void waitForFreeChunk() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return produced_ - consumed_ < kBackgroundChunks; });
    }

    void handOver() {
        fenceRing();
        {
            std::lock_guard lock(mutex_);
            chunks_[produced_ % kBackgroundChunks].size = fill_;
            ++produced_;
        }
        ready_.notify_one();
        fill_ = 0;
    }

    void stopWriter() {
        if (!writer_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_one();
        writer_.join();
    }

    // The writer thread: every chunk handed over, in order, until the stream closes and none is left.
    void drain() {
        for (;;) {
            const Chunk* chunk = nullptr;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return consumed_ < produced_ || closing_; });
                if (consumed_ == produced_) return;
                chunk = &chunks_[consumed_ % kBackgroundChunks];
            }
            if (error_.load(std::memory_order_relaxed) == 0) writeAll(chunk->bytes.get(), chunk->size);
            {
                std::lock_guard lock(mutex_);
                ++consumed_;
            }
            freed_.notify_one();
        }
    }

    // A short write is continued where it stopped, so a file-size limit cuts the file exactly at the limit.
    void writeAll(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_.store(n < 0 ? errno : EIO);
                return;
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
    }

    int fd_;
    std::array<Chunk, kBackgroundChunks> chunks_;
    size_t fill_ = 0;  // bytes in the producer's chunk; producer only
    // Writes that fit gather here first; producer only. Copied one by one, trace lines would each
    // store into ring lines the writer thread read last, and wait for them; a full stage goes in past the caches.
    std::unique_ptr<char[]> stage_ = std::make_unique_for_overwrite<char[]>(kBackgroundStageBytes);
    size_t staged_ = 0;
    off64_t accepted_ = 0;  // every byte ever written to the stream; producer only
    std::mutex mutex_;
    std::condition_variable ready_;  // a chunk was handed over, or the stream closes
    std::condition_variable freed_;  // the writer is done with a chunk
    uint64_t produced_ = 0;
    uint64_t consumed_ = 0;
    bool closing_ = false;
    std::atomic<int> error_{0};  // the first failed write's errno; set by the writer only
    std::thread writer_;
};

ssize_t writeCookie(void* cookie, const char* data, size_t size) {
    return static_cast<BackgroundStream*>(cookie)->write(data, size);
}

// Only ftell's question, where the stream is now, has an answer.
int seekCookie(void* cookie, off64_t* offset, int whence) {
    if (whence != SEEK_CUR || *offset != 0) {
        errno = ESPIPE;
        return -1;
    }
    *offset = static_cast<BackgroundStream*>(cookie)->accepted();
    return 0;
}

int closeCookie(void* cookie) {
    const std::unique_ptr<BackgroundStream> stream(static_cast<BackgroundStream*>(cookie));
    if (const int error = stream->close(); error != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

}  // namespace

std::FILE* openBackgroundStream(int fd) {
    std::unique_ptr<BackgroundStream> stream;
    try {
        stream = std::make_unique<BackgroundStream>(fd);
    } catch (const std::system_error& e) {
        ::close(fd);
        errno = e.code().value();
        return nullptr;
    } catch (const std::bad_alloc&) {
        ::close(fd);
        errno = ENOMEM;
        return nullptr;
    }
    const cookie_io_functions_t functions{nullptr, writeCookie, seekCookie, closeCookie};
    std::FILE* file = ::fopencookie(stream.get(), "w", functions);
    if (file == nullptr) {
        const int error = errno;
        stream->close();
        errno = error;
        return nullptr;
    }
    // The ring is the buffer: stdio hands every write straight on, so each byte is copied once.
    std::setvbuf(file, nullptr, _IONBF, 0);
    stream.release();  // owned by the stream from here; closeCookie takes it back
    return file;
}

bool closeStream(std::FILE*& stream, int64_t& bytes, int& error) {
    errno = 0;
    bool ok = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    error = errno;
    const long at = std::ftell(stream);
    bytes = at > 0 ? at : 0;
    if (std::fclose(stream) != 0 && ok) {
        ok = false;
        error = errno;
    }
    stream = nullptr;
    return ok;
}

}  // namespace ase2bzm
