// A sample as a write stores it: once, however many readers keep it. Every
// reader that keeps it (in its history, or lent out by a take) and the
// writer's durable history hold a reference to it; the last to let go gives
// its block back.
//
// A block is the header below and then the sample's bytes. What a reader
// tells of a sample (its source time, its writer, its states) is the
// reader's own, in its entry, so that taking a sample touches none of the
// block. Blocks come from one pool per block size for the whole process
// (sample_pool), used under the engine lock and watched by the engine's
// sweeper.
//
// References are counted under the engine lock, as plain numbers (see
// ARCHITECTURE.md, "Invariants"); a deleted reader lets go of its own
// through LetGo, below.
#ifndef ZORVEX_SRC_ENGINE_HISTORY_STORED_SAMPLE_H
#define ZORVEX_SRC_ENGINE_HISTORY_STORED_SAMPLE_H

#include <cstddef>
#include <cstdint>

#include "engine/concurrency/lock.h"
#include "engine/history/block_pool.h"

namespace ZORVEX::engine {

struct alignas(std::max_align_t) StoredSample {
    uint32_t refs ZORVEX_GUARDED_BY(engine_lock);
    BlockPool* pool;  // the block's, which outlives it; set as it is made

    // A block of `pool` made into a sample with one reference, its bytes
    // left to the caller. take_made() throws std::bad_alloc when no block is
    // kept and none can be made; made_within_room() takes one reserved.
    static StoredSample* take_made(BlockPool& pool) ZORVEX_REQUIRES(engine_lock);
    static StoredSample* made_within_room(BlockPool& pool) noexcept ZORVEX_REQUIRES(engine_lock);

    // The block size of a sample of `sample_size` bytes.
    static constexpr size_t block_size(size_t sample_size) noexcept {
        const size_t align = alignof(std::max_align_t);
        return sizeof(StoredSample) + (sample_size + align - 1) / align * align;
    }

    unsigned char* data() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* data() const noexcept { return reinterpret_cast<const unsigned char*>(this + 1); }
    // The sample whose bytes start at `data`.
    static StoredSample* of(const void* data) noexcept {
        return const_cast<StoredSample*>(reinterpret_cast<const StoredSample*>(data) - 1);
    }

    // Under the engine lock: one more reference.
    void share() noexcept ZORVEX_REQUIRES(engine_lock) { ++refs; }
    // Under the engine lock: the block goes back to its pool with the last
    // reference.
    void release() noexcept ZORVEX_REQUIRES(engine_lock) {
        if (--refs == 0) pool->give_back(this);
    }
};

// Lets go of references with or without the engine lock: without, a slice
// of them at a time under the lock, and the blocks whose last reference went
// freed once it is released (their pool counts them as back).
class LetGo {
public:
    // User-provided, so that LetGo() does not zero the slice first.
    LetGo() noexcept {}
    LetGo(const LetGo&) = delete;
    LetGo& operator=(const LetGo&) = delete;
    ~LetGo() { flush(); }

    void add(StoredSample* sample) noexcept {
        slice_[count_++] = sample;
        if (count_ == slice) flush();
    }
    void flush() noexcept;

private:
    // 256: the lock is held for a slice's worth of counts at a time while a
    // deleted reader lets go, and the slice is 2 KiB on the stack. No
    // measurement of the figure is recorded.
    static constexpr size_t slice = 256;
    StoredSample* slice_[slice];
    size_t count_ = 0;
};

// The pool of blocks of `block_size` bytes, under the engine lock. Pools are
// made as the sizes are first asked for and never destroyed: a block knows
// its pool, wherever its last reference goes.
BlockPool& sample_pool(size_t block_size) ZORVEX_REQUIRES(engine_lock);
// The same for the chunks of readers' entries (arrival_queue.h), of which a
// pool keeps a megabyte's worth whatever the work.
BlockPool& chunk_pool(size_t chunk_bytes) ZORVEX_REQUIRES(engine_lock);

// Once the last participant is gone: every pool's kept blocks, taken out
// under the engine lock and freed once it is released.
void free_kept_blocks() noexcept ZORVEX_EXCLUDES(engine_lock);

// A reference held for the length of an operation, or by a writer's history.
class SampleRef {
public:
    SampleRef() = default;
    explicit SampleRef(StoredSample* adopted) noexcept : sample_(adopted) {}
    SampleRef(SampleRef&& other) noexcept : sample_(other.sample_) { other.sample_ = nullptr; }
    SampleRef& operator=(SampleRef&& other) noexcept {
        if (this != &other) {
            reset();
            sample_ = other.sample_;
            other.sample_ = nullptr;
        }
        return *this;
    }
    SampleRef(const SampleRef&) = delete;
    SampleRef& operator=(const SampleRef&) = delete;
    ~SampleRef() { reset(); }

    // Another reference to the same sample.
    SampleRef shared() const noexcept ZORVEX_REQUIRES(engine_lock) {
        if (sample_ != nullptr) sample_->share();
        return SampleRef(sample_);
    }
    StoredSample* get() const noexcept { return sample_; }
    StoredSample* operator->() const noexcept { return sample_; }
    void reset() noexcept {
        if (sample_ != nullptr) LetGo().add(sample_);
        sample_ = nullptr;
    }

private:
    StoredSample* sample_ = nullptr;
};

}  // namespace ZORVEX::engine

#endif
