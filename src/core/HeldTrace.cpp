// Held traces: pieces of shared memory blocks and spill-file extents, moved between traces without a copy.
#include "core/HeldTrace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <system_error>

namespace ase2bzm {

// A block hands its bytes back to the store when the last piece in it and its writer are gone.
struct HeldBlock {
    HeldBlock(TraceStore& owner, std::unique_ptr<char[]> memory) : store(owner), bytes(std::move(memory)) {}
    ~HeldBlock() { store.giveBack(std::move(bytes)); }
    HeldBlock(const HeldBlock&) = delete;
    HeldBlock& operator=(const HeldBlock&) = delete;

    TraceStore& store;
    std::unique_ptr<char[]> bytes;
};

// A slot of the spill file goes back to the store when the last piece in it has been read.
struct SpillSlot {
    SpillSlot(TraceStore& owner, size_t inFile, uint64_t at) : store(owner), file(inFile), offset(at) {}
    ~SpillSlot() {
        std::lock_guard guard(store.lock_);
        store.spillFiles_[file].freeSlots.push_back(offset);
    }
    SpillSlot(const SpillSlot&) = delete;
    SpillSlot& operator=(const SpillSlot&) = delete;

    TraceStore& store;
    size_t file;  // of the store's spill files
    uint64_t offset;
};

TraceStore::TraceStore(std::string spillDirectory, size_t memoryCap)
    : directory_(std::move(spillDirectory)), cap_(memoryCap) {}

std::string TraceStore::spillDirectoryFor(const std::string& tracePath) {
    struct stat status {};
    if (::stat(tracePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    const size_t slash = tracePath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : tracePath.substr(0, slash);
}

TraceStore::~TraceStore() {
    if (closer_.joinable()) closer_.join();
    for (SpillFile& file : spillFiles_)
        if (const int fd = file.fd.load(); fd >= 0) ::close(fd);
}

size_t TraceStore::spillFileOfThisThread() {
    static std::atomic<size_t> turns{0};
    thread_local const size_t mine = turns.fetch_add(1, std::memory_order_relaxed) % kSpillFiles;
    return mine;
}

std::shared_ptr<HeldBlock> TraceStore::block(bool pastCap) {
    std::unique_ptr<char[]> bytes;
    {
        std::lock_guard guard(lock_);
        if (!free_.empty()) {
            bytes = std::move(free_.back());
            free_.pop_back();
        }
    }
    if (!bytes) {
        size_t now = allocated_.load();
        do {
            if (now + kHeldBlockBytes > cap_ && !pastCap) return nullptr;
        } while (!allocated_.compare_exchange_weak(now, now + kHeldBlockBytes));
        bytes = std::make_unique_for_overwrite<char[]>(kHeldBlockBytes);
    }
    return std::make_shared<HeldBlock>(*this, std::move(bytes));
}

void TraceStore::giveBack(std::unique_ptr<char[]> bytes) {
    // Blocks made past the cap are freed; the others wait for the next held trace, which saves faulting
    // fresh memory in for each of the thousands of subtrees a run may hold.
    if (allocated_.load() > cap_) {
        allocated_.fetch_sub(kHeldBlockBytes);
        return;
    }
    std::lock_guard guard(lock_);
    free_.push_back(std::move(bytes));
}

void TraceStore::releaseSpareBlocks() {
    std::vector<std::unique_ptr<char[]>> spare;
    {
        std::lock_guard guard(lock_);
        spare.swap(free_);
    }
    allocated_.fetch_sub(spare.size() * kHeldBlockBytes);
}

void TraceStore::closeSpillFileAside() {
    std::vector<int> unused;
    {
        std::lock_guard guard(lock_);
        for (SpillFile& file : spillFiles_) {
            const int fd = file.fd.load();
            // Held bytes still in a file keep it open.
            if (fd < 0 || file.freeSlots.size() * kHeldBlockBytes != file.end) continue;
            unused.push_back(fd);
            file.fd.store(-1);
            file.tried = false;
            file.end = 0;
            file.freeSlots.clear();
        }
        if (unused.empty()) return;
        if (closer_.joinable()) closer_.join();
        try {
            closer_ = std::thread([unused] {
                for (const int fd : unused) ::close(fd);
            });
            return;
        } catch (const std::system_error&) {  // no thread to spare: closed here, then
        }
    }
    for (const int fd : unused) ::close(fd);
}

bool TraceStore::overCap() const {
    if (allocated_.load() + kHeldBlockBytes <= cap_) return false;
    std::lock_guard guard(lock_);
    return free_.empty();
}

int TraceStore::openSpill(SpillFile& file) {
    if (const int fd = file.fd.load(); fd >= 0) return fd;
    std::lock_guard guard(lock_);
    if (!file.tried) {
        file.tried = true;
        // Next to the trace first: the held bytes belong there and that file system was chosen for its size.
        std::vector<std::string> directories;
        if (!directory_.empty()) directories.push_back(directory_);
        if (const char* temporary = std::getenv("TMPDIR"); temporary != nullptr && *temporary != '\0')
            directories.emplace_back(temporary);
        directories.emplace_back("/tmp");
        for (const std::string& directory : directories) {
            const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
            if (fd >= 0) {
                file.fd.store(fd);
                break;
            }
        }
    }
    return file.fd.load();
}

std::shared_ptr<SpillSlot> TraceStore::spill(const char* data, size_t size) {
    if (spillBroken_.load(std::memory_order_relaxed)) return nullptr;
    const size_t index = spillFileOfThisThread();
    SpillFile& file = spillFiles_[index];
    const int fd = openSpill(file);
    if (fd < 0) return nullptr;
    uint64_t offset = 0;
    {
        std::lock_guard guard(lock_);
        if (file.freeSlots.empty()) {
            offset = file.end;
            file.end += kHeldBlockBytes;
        } else {
            offset = file.freeSlots.back();
            file.freeSlots.pop_back();
        }
    }
    auto slot = std::make_shared<SpillSlot>(*this, index, offset);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            spillBroken_.store(true);
            return nullptr;
        }
        done += static_cast<size_t>(n);
    }
    spilled_.fetch_add(size);
    return slot;
}

bool TraceStore::readBack(const SpillSlot& slot, uint64_t offset, size_t size, char* to) {
    const int fd = spillFiles_[slot.file].fd.load();
    offset += slot.offset;
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, to + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A file cut short reads as its end: that is an input/output error of the trace too.
            int expected = 0;
            error_.compare_exchange_strong(expected, n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

HeldTrace::HeldTrace(TraceStore& store) : store_(store) {
    const cookie_io_functions_t functions{nullptr, writeCookie, nullptr, nullptr};
    stream_ = ::fopencookie(this, "w", functions);
    // Every write goes straight into the blocks: a stdio buffer would copy each byte once more.
    if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IONBF, 0);
}

HeldTrace::~HeldTrace() {
    if (stream_ != nullptr) std::fclose(stream_);
}

ssize_t HeldTrace::writeCookie(void* cookie, const char* data, size_t size) {
    auto* held = static_cast<HeldTrace*>(cookie);
    if (std::FILE* const head = held->direct_.load(std::memory_order_acquire)) {
        // A failed write to the trace shows when it is closed.
        std::fwrite(data, 1, size, head);
        return static_cast<ssize_t>(size);
    }
    try {
        std::lock_guard guard(held->lock_);
        if (std::FILE* const head = held->direct_.load(std::memory_order_relaxed))
            std::fwrite(data, 1, size, head);
        else
            held->append(data, size);
    } catch (const std::bad_alloc&) {
        // The trace would be short of these bytes: the run fails as on a failed read-back.
        int expected = 0;
        held->store_.error_.compare_exchange_strong(expected, ENOMEM);
        errno = ENOMEM;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

void HeldTrace::append(const char* data, size_t size) {
    while (size > 0) {
        if (!open_ || fill_ == kHeldBlockBytes) nextBlock();
        const size_t n = std::min(size, kHeldBlockBytes - fill_);
        std::memcpy(open_->bytes.get() + fill_, data, n);
        fill_ += n;
        data += n;
        size -= n;
    }
}

void HeldTrace::closePiece() {
    if (fill_ == start_) return;
    pieces_.push_back(Piece{open_, nullptr, start_, fill_ - start_});
    start_ = fill_;
}

void HeldTrace::nextBlock() {
    if (open_) {
        closePiece();
        if (std::shared_ptr<HeldBlock> fresh = store_.block(false)) {
            open_ = std::move(fresh);
        } else if (!spillOpenBlock() || openTaken_) {
            // Kept in memory, or spilled while a hand-over may still be writing pieces of it out: refilled, the
            // block would change bytes the trace has not got yet.
            open_ = store_.block(true);
        }
    } else {
        open_ = store_.block(true);
    }
    openTaken_ = false;
    start_ = fill_ = 0;
    firstOnOpen_ = pieces_.size();
}

bool HeldTrace::spillOpenBlock() {
    if (fill_ == 0) return true;
    std::shared_ptr<SpillSlot> slot = store_.spill(open_->bytes.get(), fill_);
    if (!slot) return false;
    // The pieces of the open block are this trace's own: a spliced trace's pieces lie in blocks of their own.
    for (size_t i = firstOnOpen_; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        if (piece.block != open_) continue;
        piece.block.reset();
        piece.slot = slot;
    }
    return true;
}

void HeldTrace::seal() {
    if (stream_ != nullptr) std::fflush(stream_);
    closePiece();
    open_.reset();
    start_ = fill_ = firstOnOpen_ = 0;
}

void HeldTrace::park() {
    if (stream_ != nullptr) std::fflush(stream_);
    std::lock_guard guard(lock_);
    if (!open_ || direct_.load(std::memory_order_relaxed) != nullptr || !store_.overCap()) return;
    closePiece();
    if (!spillOpenBlock()) return;
    open_.reset();
    start_ = fill_ = 0;
}

bool HeldTrace::emit(std::vector<Piece>& pieces, std::FILE* to) {
    bool ok = true;
    std::unique_ptr<char[]> staging;
    for (Piece& piece : pieces) {
        if (ok && piece.block) {
            std::fwrite(piece.block->bytes.get() + piece.offset, 1, piece.size, to);
        } else if (ok) {
            if (!staging) staging = std::make_unique_for_overwrite<char[]>(kHeldBlockBytes);
            ok = store_.readBack(*piece.slot, piece.offset, piece.size, staging.get());
            if (ok) std::fwrite(staging.get(), 1, piece.size, to);
        }
        // Each block and slot is given back as soon as it is out, not when the whole trace is.
        piece.block.reset();
        piece.slot.reset();
    }
    pieces.clear();
    return ok;
}

bool HeldTrace::handOver(std::FILE* head) {
    bool ok = true;
    for (std::vector<Piece> taken;;) {
        {
            std::lock_guard guard(lock_);
            if (pieces_.empty()) {
                // What is left in the open block goes out while the writer waits; then it writes to the head.
                if (fill_ > start_) std::fwrite(open_->bytes.get() + start_, 1, fill_ - start_, head);
                open_.reset();
                start_ = fill_ = firstOnOpen_ = 0;
                direct_.store(head, std::memory_order_release);
                return ok;
            }
            taken.swap(pieces_);
            openTaken_ = open_ != nullptr;
            firstOnOpen_ = 0;
        }
        // Written without the lock: the writer goes on filling blocks meanwhile.
        ok = emit(taken, head) && ok;
    }
}

void HeldTrace::spliceInto(HeldTrace& into) {
    seal();
    if (into.stream_ != nullptr) std::fflush(into.stream_);
    {
        std::lock_guard guard(into.lock_);
        if (into.direct_.load(std::memory_order_relaxed) == nullptr) {
            // What `into` has in its open block comes first; it goes on writing behind it in the same block.
            into.closePiece();
            into.pieces_.insert(into.pieces_.end(), std::make_move_iterator(pieces_.begin()),
                                std::make_move_iterator(pieces_.end()));
            pieces_.clear();
            return;
        }
    }
    // `into` was handed over: everything it had is out, and its writer, the caller, writes to the head.
    emit(pieces_, into.direct_.load(std::memory_order_relaxed));
}

bool HeldTrace::writeTo(std::FILE* file) {
    seal();
    return emit(pieces_, file);
}

}  // namespace ase2bzm
