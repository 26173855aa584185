// Memory blocks of one size, kept for reuse once given back so that a steady
// flow of samples allocates nothing. Room made ahead (reserve) lets an
// operation that must not fail take blocks without allocating.
//
// How many free blocks it keeps follows the work. It counts the blocks out
// (taken and not yet given back, nor freed elsewhere: free_unlocked) and
// notes the most that were out at once in each epoch, a second of the time
// the writes carry (note_time). It keeps as many free blocks as were out at
// once in this epoch or the one before, but no more than its owner's limit,
// and whatever the work a megabyte's worth (256 blocks where they are
// larger). So a burst of any size costs no allocation once the pool has
// seen one like it, as long as such bursts come at least every second or
// so; once a whole epoch goes by with less work, the next trim() frees what
// that work did not need.
//
// A pool of stored samples (one made `swept`) that keeps more than its
// floor is watched by the engine's sweeper (pool_sweeper.h), which frees
// its surplus with the engine lock released (KeptBlocks): see
// ARCHITECTURE.md, "Pools and the sweeper".
#ifndef ZORVEX_SRC_ENGINE_HISTORY_BLOCK_POOL_H
#define ZORVEX_SRC_ENGINE_HISTORY_BLOCK_POOL_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>

#include "engine/concurrency/lock.h"
#include "engine/history/pool_sweeper.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZORVEX_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVEX_POOL_POISONS 1
#endif
#endif
#ifdef ZORVEX_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace ZORVEX::engine {

class BlockPool {
    struct Free {
        Free* next;
    };

public:
    static constexpr size_t no_limit = std::numeric_limits<size_t>::max();

    // Blocks of `size` bytes, aligned as operator new aligns; it keeps at
    // most `most_kept` free blocks beyond its floor. A pool is used under the
    // engine lock (but free_unlocked), and a `swept` one is watched by the
    // sweeper.
    explicit BlockPool(size_t size, size_t most_kept = no_limit, bool swept = false)
        : BlockPool(size, most_kept, swept, floor_for(std::max(size, sizeof(Free)))) {}
    // As above, keeping `floor` blocks whatever the work.
    BlockPool(size_t size, size_t most_kept, bool swept, size_t floor)
        : size_(std::max(size, sizeof(Free))), floor_(floor), limit_(most_kept), swept_(swept) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    // Frees the kept blocks and forgets those out, which their owner frees
    // itself (free()). Nothing else reaches a pool that goes, but the
    // sweeper, which the lock keeps off it while it is unwatched.
    ~BlockPool() {
        if (watch_.watched) unwatch();
        while (free_ != nullptr) free_one();
        out_ = peak_ = last_peak_ = 0;
    }

    size_t block_size() const noexcept { return size_; }
    size_t kept() const noexcept ZORVEX_REQUIRES(engine_lock) { return kept_; }
    size_t out() const noexcept ZORVEX_REQUIRES(engine_lock) {
        return out_ - freed_unlocked_.load(std::memory_order_relaxed);
    }
    // The free blocks it keeps at most now: the peaks of this epoch and the
    // last, so that bursts a second or so apart allocate nothing, and two
    // seconds without work bring it down to the floor. BENCHMARKS.md,
    // "Delivery with the loan cells kept by their thread and a pool sized to
    // the work" (allocations per sample 5.03 to 0.02 in bursts of 1 000 000;
    // a burst held until 2.5 s after its last loan, given back by 3.0 s).
    size_t budget() const noexcept ZORVEX_REQUIRES(engine_lock) {
        return std::max(floor_, std::min(limit_, std::max(peak_, last_peak_)));
    }

    void limit(size_t most_kept) noexcept ZORVEX_REQUIRES(engine_lock) { limit_ = most_kept; }

    // At least `n` blocks kept, so that the next n take() allocate nothing.
    void reserve(size_t n) ZORVEX_REQUIRES(engine_lock) {
        while (kept_ < n) keep(::operator new(size_));
    }
    // Room for `n` more blocks than the operation under way reserved so far:
    // the several users of one pool in an operation add up their room. The
    // room goes with drop_reserved(), or as take() uses it.
    void reserve_more(size_t n) ZORVEX_REQUIRES(engine_lock) { reserve(reserved_ += n); }
    void drop_reserved() noexcept ZORVEX_REQUIRES(engine_lock) { reserved_ = 0; }

    // A kept block; allocates (ending the process should that fail) only
    // when no room was reserved.
    void* take() noexcept ZORVEX_REQUIRES(engine_lock) {
        void* block = take_kept_block();
        if (block != nullptr) return block;
        block = ::operator new(size_, std::nothrow);
        if (block == nullptr) std::abort();
        return block;
    }
    // A kept block, or a new one: std::bad_alloc, and nothing taken, when
    // none can be made.
    void* take_or_throw() ZORVEX_REQUIRES(engine_lock) {
        void* block = take_kept_block();
        if (block != nullptr) return block;
        try {
            return ::operator new(size_);
        } catch (...) {
            --out_;
            --takes_;
            throw;
        }
    }

    // Takes a block back: kept within the budget, freed past it.
    void give_back(void* block) noexcept ZORVEX_REQUIRES(engine_lock) {
        --out_;
        if (kept_ >= budget())
            ::operator delete(block);
        else
            keep(block);
    }
    // Takes a block back without the engine lock, which a pool's own
    // operations need: it is freed, and counted as back at the pool's next
    // operation.
    void free_unlocked(void* block) noexcept ZORVEX_EXCLUDES(engine_lock) {
        ::operator delete(block);
        freed_unlocked_.fetch_add(1, std::memory_order_relaxed);
    }
    // give_back() under the engine lock, free_unlocked() without it.
    void give_back_anywhere(void* block) noexcept {
        if (holding()) {
            assert_holding();
            give_back(block);
        } else {
            free_unlocked(block);
        }
    }

    // The time of the operation under way, in whole seconds: a new second
    // starts a new epoch. A second that follows no work (or a time that goes
    // back) leaves nothing of the epochs before it.
    void note_time(int64_t second) noexcept ZORVEX_REQUIRES(engine_lock) {
        count_freed_unlocked();
        if (second == epoch_) return;
        start_epoch(second == epoch_ + 1 ? peak_ : out_);
        epoch_ = second;
    }

    // The blocks kept past the budget (room an operation did not use, or
    // what the work of the last epochs no longer needs) are freed: at once,
    // or by the sweeper in a swept pool that it watches. Should the sweeper
    // have no thread, a swept pool frees at most trim_step at a time, which
    // bounds what one write frees under the lock. BENCHMARKS.md, "Loaded at
    // run time, and a burst given back": slices of 256 walked under the lock
    // cost probe writes 3 to 9 ms after a burst of 10 000 000, which is why
    // the sweeper itself frees with the lock released.
    static constexpr size_t trim_step = 256;
    void trim() noexcept ZORVEX_REQUIRES(engine_lock) {
        if (swept_ && watch_.watched) return;
        size_t most_freed = swept_ ? trim_step : no_limit;
        const size_t most = budget();
        while (kept_ > most && most_freed-- > 0) free_one();
    }

    // The sweeper's look, about once a second while the pool keeps more
    // than its floor: a second in which it took no block counts as a second
    // without work.
    void look() noexcept ZORVEX_REQUIRES(engine_lock) {
        count_freed_unlocked();
        if (takes_ == takes_seen_) start_epoch(peak_);
        takes_seen_ = takes_;
    }
    bool above_floor() const noexcept ZORVEX_REQUIRES(engine_lock) { return kept_ > floor_; }
    bool above_budget() const noexcept ZORVEX_REQUIRES(engine_lock) { return kept_ > budget(); }

    // Every block a pool keeps, taken out at once (take_kept, under the
    // engine lock) so that those past the budget are freed, and the rest
    // walked, with the lock released; the rest then go back (put_back).
    // Meanwhile the pool makes new blocks should it need any.
    class KeptBlocks {
    public:
        bool empty() const noexcept { return first_ == nullptr; }
        // With the lock released: frees all but the blocks to go back. It
        // pauses a moment after each batch: a thread that allocates while it
        // holds the engine lock (a take making its loan's cells) may wait for
        // the allocator's lock, which a loop of frees would otherwise keep.
        // 20 us after every 2 048 frees: BENCHMARKS.md, "Loaded at run time,
        // and a burst given back" (bench/giveback, 64 readers: slowest probe
        // writes 3.7 to 33 ms without pauses, 0.4 to 3.8 ms with a pause
        // every 512 or 2 048 frees).
        void free_surplus() noexcept ZORVEX_EXCLUDES(engine_lock) {
            constexpr size_t batch = 2048;
            for (size_t freed = 0; count_ > keep_; --count_) {
                Free* const block = first_;
                first_ = block->next;
                unpoison(block, block_size_);
                ::operator delete(block);
                if (++freed % batch == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
            last_ = first_;
            for (size_t i = 1; i < count_; ++i) last_ = last_->next;
        }
        // None goes back, their pool being gone.
        void keep_none() noexcept { keep_ = 0; }

    private:
        friend class BlockPool;
        Free* first_ = nullptr;
        Free* last_ = nullptr;  // once free_surplus() has run
        size_t count_ = 0;
        size_t keep_ = 0;
        size_t block_size_ = 0;
    };
    KeptBlocks take_kept() noexcept ZORVEX_REQUIRES(engine_lock) {
        KeptBlocks kept;
        kept.first_ = free_;
        kept.count_ = kept_;
        kept.keep_ = std::min(kept_, budget());
        kept.block_size_ = size_;
        free_ = nullptr;
        kept_ = 0;
        return kept;
    }
    void put_back(KeptBlocks& kept) noexcept ZORVEX_REQUIRES(engine_lock) {
        if (kept.count_ > 0) {
            kept.last_->next = free_;
            free_ = kept.first_;
            kept_ += kept.count_;
        }
        kept = KeptBlocks{};
    }

    // The sweeper's list of the pools it watches, under the engine lock.
    struct Watch {
        bool watched = false;
        BlockPool* prev = nullptr;
        BlockPool* next = nullptr;
    };
    Watch watch_ ZORVEX_GUARDED_BY(engine_lock);

private:
    // What a pool keeps whatever the work: a megabyte, or a batch of 256
    // blocks where they are larger, so that a reader idle after a burst
    // holds little. Chosen in BENCHMARKS.md, "Delivery after the second
    // engine pass"; what a burst leaves above it is in "Delivery with the
    // loan cells kept by their thread and a pool sized to the work" (1.2 MiB
    // of heap once a burst of 1 000 000 is given back).
    static size_t floor_for(size_t size) {
        constexpr size_t kept_bytes = size_t(1) << 20;
        return std::max(kept_bytes / size, size_t(256));
    }

    // Under AddressSanitizer a kept block is poisoned past its link, so that
    // a value read after its loan came back is reported as it would be had
    // the block been freed.
    void keep(void* block) noexcept ZORVEX_REQUIRES(engine_lock) {
        free_ = ::new (block) Free{free_};
        if (++kept_ > floor_ && swept_ && !watch_.watched) sweeper::watch(*this);
#ifdef ZORVEX_POOL_POISONS
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(Free), size_ - sizeof(Free));
#endif
    }

    static void unpoison(void* block, size_t size) noexcept {
#ifdef ZORVEX_POOL_POISONS
        ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
        (void)block;
        (void)size;
#endif
    }

    // A kept block taken, or null when none is kept (counted as out all the same).
    void* take_kept_block() noexcept ZORVEX_REQUIRES(engine_lock) {
        count_freed_unlocked();
        ++takes_;
        if (reserved_ > 0) --reserved_;
        if (++out_ > peak_) peak_ = out_;
        if (free_ == nullptr) return nullptr;
        Free* block = free_;
        free_ = block->next;
        --kept_;
        unpoison(block, size_);
        return block;
    }

    void count_freed_unlocked() noexcept ZORVEX_REQUIRES(engine_lock) {
        if (freed_unlocked_.load(std::memory_order_relaxed) != 0)
            out_ -= freed_unlocked_.exchange(0, std::memory_order_relaxed);
    }

    // A new epoch, after one whose peak was `last`.
    void start_epoch(size_t last) noexcept ZORVEX_REQUIRES(engine_lock) {
        last_peak_ = last;
        peak_ = out_;
    }

    // A pool may go with the engine lock held or not.
    void unwatch() noexcept {
        if (holding()) {
            assert_holding();
            sweeper::forget(*this);
        } else {
            Guard g;
            sweeper::forget(*this);
        }
    }

    void free_one() noexcept ZORVEX_REQUIRES(engine_lock) {
        Free* block = free_;
        free_ = block->next;
        --kept_;
        unpoison(block, size_);
        ::operator delete(block);
    }

    size_t size_;
    size_t floor_;
    size_t limit_ ZORVEX_GUARDED_BY(engine_lock);
    bool swept_;
    Free* free_ ZORVEX_GUARDED_BY(engine_lock) = nullptr;
    size_t kept_ ZORVEX_GUARDED_BY(engine_lock) = 0;
    size_t out_ ZORVEX_GUARDED_BY(engine_lock) = 0;        // taken and not given back
    size_t peak_ ZORVEX_GUARDED_BY(engine_lock) = 0;       // the most out at once in this epoch
    size_t last_peak_ ZORVEX_GUARDED_BY(engine_lock) = 0;  // and in the one before
    int64_t epoch_ ZORVEX_GUARDED_BY(engine_lock) = std::numeric_limits<int64_t>::min();
    size_t takes_ ZORVEX_GUARDED_BY(engine_lock) = 0;       // blocks taken in all
    size_t takes_seen_ ZORVEX_GUARDED_BY(engine_lock) = 0;  // as many when the sweeper last looked
    size_t reserved_ ZORVEX_GUARDED_BY(engine_lock) = 0;  // room the operation under way reserved and has not used
    std::atomic<size_t> freed_unlocked_{0};  // out, but freed without the lock since counted
};

}  // namespace ZORVEX::engine

#endif
