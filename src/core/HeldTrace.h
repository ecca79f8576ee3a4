// A trace held back until the trace before it is out, and the store its bytes are kept in.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace ase2bzm {

// The unit held bytes are kept and spilled in: large enough that the stream to the real trace and the spill
// file get few calls per megabyte, small enough that the block each held trace is filling, and the unused end
// of the last one of each, cost little next to the cap, however many subtrees are held at once.
constexpr size_t kHeldBlockBytes = size_t{64} << 10;

struct HeldBlock;
struct SpillSlot;

// Memory for the held traces of one run, shared by all threads, and the spill files beyond it.
//
// Held bytes live in blocks of kHeldBlockBytes. Blocks are counted against a cap for all threads together;
// past it a held trace sends each full block to a slot of the same size in a spill file, the writing thread's
// among a few the run shares, and reuses the block. A slot read back is free for the next block: a file grows
// to the most bytes spilled to it at once, not to all bytes ever spilled. Spill files are unlinked from the
// start (O_TMPFILE), in the given directory, else in TMPDIR or /tmp: nothing is left behind, also when the run
// is killed. When no spill file can be made or written, blocks stay in memory past the cap.
class TraceStore {
public:
    // Held memory of all threads together. The run must stay under three times its input plus 50 MB, and the
    // threads building subtrees beside each other already take much of what the scenes closest to it have to
    // spare, while a held back subtree amounts to hundreds of MB of trace: past 1 MiB the held bytes go to the
    // spill file, whose write and read of each byte cost less than the memory would.
    static constexpr size_t kMemoryCap = size_t{1} << 20;

    // `spillDirectory`, unless empty, is tried first for the spill file; `memoryCap` is for tests, which lower it
    // to spill.
    explicit TraceStore(std::string spillDirectory, size_t memoryCap = kMemoryCap);
    // The spill directory for a trace at `tracePath`: its folder when it is a regular file, else none. The folder
    // of a pipe or a device (/dev for /dev/null) is no place for hundreds of megabytes, often held in memory.
    static std::string spillDirectoryFor(const std::string& tracePath);
    ~TraceStore();
    TraceStore(const TraceStore&) = delete;
    TraceStore& operator=(const TraceStore&) = delete;

    // Frees the blocks kept for the next held trace: for when no more are coming for a while.
    void releaseSpareBlocks();
    // Closes the spill files, on a thread of their own, that hold no held bytes: closing the last link to a
    // file frees its cached pages before close returns, which takes long for a large trace and which the run
    // need not wait for. A later spill makes a new file. Joined by the destructor.
    void closeSpillFileAside();
    // The errno of the first held bytes that could not be read back from the spill file, or 0. The trace is
    // short of them: the run must fail as it does when a write to the trace fails.
    int error() const { return error_.load(); }
    // Bytes sent to the spill files so far, and the descriptor of the one the calling thread spills to (-1
    // while there is none); for tests.
    uint64_t spilledBytes() const { return spilled_.load(); }
    int spillDescriptor() const { return spillFiles_[spillFileOfThisThread()].fd.load(); }

private:
    friend class HeldTrace;
    friend struct HeldBlock;
    friend struct SpillSlot;

    // A block from the free list or a new one within the cap; past the cap only when `pastCap` (null then).
    std::shared_ptr<HeldBlock> block(bool pastCap);
    void giveBack(std::unique_ptr<char[]> bytes);
    bool overCap() const;
    // Spill files, each taken by the threads whose turn number it has: threads writing blocks into one file at
    // once wait on its lock in the kernel, on soup 300 with 15 threads a sixth of all the time the run took.
    static constexpr size_t kSpillFiles = 16;
    struct SpillFile {
        std::atomic<int> fd{-1};
        bool tried = false;               // under lock_
        uint64_t end = 0;                 // under lock_
        std::vector<uint64_t> freeSlots;  // under lock_
    };
    static size_t spillFileOfThisThread();
    // Writes `size` bytes (at most a block) into a free slot of the calling thread's spill file; null when
    // there is no spill file or the write failed, and the bytes must stay in memory.
    std::shared_ptr<SpillSlot> spill(const char* data, size_t size);
    // Reads held bytes back; false with error() set when they cannot be read whole.
    bool readBack(const SpillSlot& slot, uint64_t offset, size_t size, char* to);
    int openSpill(SpillFile& file);

    const std::string directory_;
    const size_t cap_;
    mutable std::mutex lock_;  // guards free_, the spill files' slots and their opening
    std::vector<std::unique_ptr<char[]>> free_;
    std::atomic<size_t> allocated_{0};  // bytes of every block made and not yet freed, free ones included
    std::array<SpillFile, kSpillFiles> spillFiles_;
    std::atomic<bool> spillBroken_{false};  // a write failed: no file is tried again
    std::atomic<uint64_t> spilled_{0};
    std::atomic<int> error_{0};
    std::thread closer_;  // under lock_
};

// The bytes of one held trace: a stdio stream to write them through, kept as a sequence of pieces (parts of
// memory blocks and extents of the spill file). Written by one thread at a time; handOver may run on another
// thread meanwhile.
class HeldTrace {
public:
    explicit HeldTrace(TraceStore& store);
    ~HeldTrace();
    HeldTrace(const HeldTrace&) = delete;
    HeldTrace& operator=(const HeldTrace&) = delete;

    // Null when the stream could not be made.
    std::FILE* stream() const { return stream_; }
    // Nothing will be written for a while: past the store's cap, the block being filled goes to the spill
    // file so that it can serve another trace meanwhile.
    void park();
    // Writes what is held to `head` while the writer goes on, then has every later write go straight to it:
    // for when all that comes before this trace is out and `head` is free, the real trace or where a trace
    // handed over writes. False when a spilled piece could not be read back (error() says why).
    bool handOver(std::FILE* head);
    // Where writes go since handOver, or null.
    std::FILE* head() const { return direct_.load(std::memory_order_acquire); }
    // Moves every piece after what `into` holds, behind the bytes written to `into` so far: nothing is
    // copied; when `into` was handed over, they are written to its head instead. Empty afterwards.
    void spliceInto(HeldTrace& into);
    // Writes every piece to `file` in order and empties this trace; false when a spilled piece could not be
    // read back (the store's error() says why, and the rest is dropped).
    bool writeTo(std::FILE* file);

private:
    struct Piece {
        std::shared_ptr<HeldBlock> block;  // null once the block was spilled
        std::shared_ptr<SpillSlot> slot;   // where the block went then
        size_t offset;                     // in the block
        size_t size;
    };

    static ssize_t writeCookie(void* cookie, const char* data, size_t size);
    // Writes the pieces to `to` in order and empties them; false when one could not be read back.
    bool emit(std::vector<Piece>& pieces, std::FILE* to);
    void append(const char* data, size_t size);
    void closePiece();
    void nextBlock();
    // Every byte written so far into pieces, and no block open: for when nothing more is written.
    void seal();
    // The bytes of the open block to the spill file, its pieces pointed there; false when they stay.
    bool spillOpenBlock();

    TraceStore& store_;
    std::FILE* stream_ = nullptr;
    // Guards the pieces and the open piece against handOver; the writer holds it for each write until then.
    std::mutex lock_;
    std::atomic<std::FILE*> direct_{nullptr};
    std::vector<Piece> pieces_;
    std::shared_ptr<HeldBlock> open_;  // the block being filled
    size_t start_ = 0;                 // where the open piece starts in it
    size_t fill_ = 0;                  // bytes of it in use
    size_t firstOnOpen_ = 0;           // the first piece that lies in the open block
    bool openTaken_ = false;           // handOver took pieces while the open block was open: it is never refilled
};

}  // namespace ase2bzm
