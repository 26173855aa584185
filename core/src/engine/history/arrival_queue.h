// A reader's samples in the order they arrived, as small entries packed in
// chunks of its own, so that a walk in that order reads memory in order.
// Each entry is known by its position, which grows by one with each entry
// added. An entry taken out of order leaves a hole (T::hole()) that walks
// skip; holes at the front go at once.
//
// Room is made ahead (reserve), so that adding within it cannot fail. When
// holes pile up behind an entry that stays (a KEEP_LAST reader whose oldest
// instance is no longer written), the owner closes them up before it makes
// room (crowded, close_up): the entries move to the front and are numbered
// again, and the owner is told each entry's new position in order.
//
// Chunks come from a pool of blocks of their size and go back to it as they
// empty, so that a burst's chunks serve the next one until the pool gives
// them back (block_pool.h); with the engine lock released (a deleted
// reader's queue destroyed), they are freed.
#ifndef ZORVEX_SRC_ENGINE_HISTORY_ARRIVAL_QUEUE_H
#define ZORVEX_SRC_ENGINE_HISTORY_ARRIVAL_QUEUE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/history/block_pool.h"
#include "engine/history/ring.h"

namespace ZORVEX::engine {

template <class T>
class ArrivalQueue {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using Position = uint64_t;
    // 1 024 entries a chunk (48 KiB of a reader's entries): one take from
    // the pool per thousand samples, and a walk seldom changes chunk. The
    // queue is measured in BENCHMARKS.md, "Fan-out: one stored copy per
    // write"; the chunk size was not compared with others.
    static constexpr size_t chunk_bits = 10;
    static constexpr size_t chunk_size = size_t(1) << chunk_bits;

    static constexpr size_t chunk_bytes = sizeof(T) * chunk_size;
    // See push_back. BENCHMARKS.md, "The per-call costs, and many readers'
    // streams" (a write to 64 readers 9.7 to 7.3 us a sample).
    static constexpr size_t prefetch_ahead = 4;  // entries

    // Chunks from `chunks`, a pool of blocks of chunk_bytes.
    explicit ArrivalQueue(BlockPool& chunks) noexcept : pool_(&chunks) {}
    ArrivalQueue(const ArrivalQueue&) = delete;
    ArrivalQueue& operator=(const ArrivalQueue&) = delete;
    // Trades contents, entries and chunks, with `other`.
    void swap(ArrivalQueue& other) noexcept {
        std::swap(pool_, other.pool_);
        std::swap(chunks_, other.chunks_);
        std::swap(first_chunk_, other.first_chunk_);
        forget_found();
        other.forget_found();
        std::swap(begin_, other.begin_);
        std::swap(end_, other.end_);
        std::swap(live_, other.live_);
    }
    ~ArrivalQueue() {
        for (size_t i = 0; i < chunks_.size(); ++i) give_back(chunks_[i]);
    }

    // The positions from the oldest entry (or hole) to past the newest.
    Position begin() const noexcept { return begin_; }
    Position end() const noexcept { return end_; }
    size_t size() const noexcept { return live_; }
    bool empty() const noexcept { return live_ == 0; }

    // Walks go entry by entry, so the chunk found last is tried first.
    T& operator[](Position p) noexcept { return chunk_of(p)[p & (chunk_size - 1)]; }
    const T& operator[](Position p) const noexcept { return chunk_of(p)[p & (chunk_size - 1)]; }

    // Calls f(entry) for each entry, oldest first.
    template <class F>
    void for_each(F&& f) {
        for (Position p = begin_; p < end_; ++p)
            if (!(*this)[p].hole()) f((*this)[p]);
    }

    // Whether `n` more entries fit the chunks the queue has.
    bool has_room(size_t n) const noexcept { return end_ + n <= capacity_end(); }

    // Whether room for `n` entries calls for closing up the holes first: it
    // needs a chunk more, and the holes outnumber the entries by a chunk's
    // worth, so that closing up costs at most twice the holes it closes.
    bool crowded(size_t n) const noexcept {
        return end_ + n > capacity_end() && (end_ - begin_) - live_ > live_ + chunk_size;
    }

    // The entries move to the front, oldest first; moved(entry, position) is
    // called for every entry once it is at its position.
    template <class Moved>
    void close_up(Moved&& moved) noexcept {
        Position to = begin_;
        for (Position from = begin_; from < end_; ++from) {
            if ((*this)[from].hole()) continue;
            if (to != from) (*this)[to] = (*this)[from];
            moved((*this)[to], to);
            ++to;
        }
        end_ = to;
        // The chunks past the newest entry's are empty now.
        const size_t used = end_ == begin_ ? 0 : size_t(((end_ - 1) >> chunk_bits) + 1 - first_chunk_);
        while (chunks_.size() > used) {
            give_back(chunks_[chunks_.size() - 1]);
            chunks_.erase(chunks_.size() - 1);
        }
        forget_found();
    }

    // Room for `n` entries past the newest.
    void reserve(size_t n) ZORVEX_REQUIRES(engine_lock) {
        if (n == 0) return;
        const size_t needed = size_t((end_ + n - 1) >> chunk_bits) + 1 - size_t(first_chunk_);
        if (chunks_.size() >= needed) return;
        chunks_.reserve(needed);
        while (chunks_.size() < needed) chunks_.push_back(static_cast<T*>(pool_->take_or_throw()));
    }

    // Within the room reserved: a new entry, which fill(entry) writes in place.
    template <class Fill>
    Position push_back(Fill&& fill) noexcept {
        T* const slot = &(*this)[end_];
        fill(*::new (slot) T);
        // A write to many readers adds to as many queues, more streams than
        // the hardware's prefetcher follows: the slot a few entries on, in
        // the same chunk, is asked for now, so that it is there by the next
        // write rather than missed then.
        if ((end_ & (chunk_size - 1)) + prefetch_ahead < chunk_size) __builtin_prefetch(slot + prefetch_ahead, 1);
        ++live_;
        return end_++;
    }

    // The entry becomes a hole (T::make_hole()); leading holes go, and the
    // chunks they emptied with them. A queue left empty starts
    // again at its first chunk's start, no position being held then: a
    // reader that takes all it has reuses the same memory, however many
    // samples go by.
    void erase(Position p) noexcept {
        (*this)[p].make_hole();
        --live_;
        if (p != begin_) return;
        while (begin_ < end_ && (*this)[begin_].hole()) ++begin_;
        if (begin_ == end_) {
            begin_ = end_ = Position(first_chunk_) << chunk_bits;
            return;
        }
        while ((begin_ >> chunk_bits) > first_chunk_ && chunks_.size() > 0) {
            give_back(chunks_.front());
            chunks_.erase(0);
            ++first_chunk_;
            forget_found();
        }
    }

    // Every entry goes, and every chunk.
    void clear() noexcept {
        while (chunks_.size() > 0) {
            give_back(chunks_.front());
            chunks_.erase(0);
        }
        forget_found();
        first_chunk_ = end_ >> chunk_bits;
        begin_ = end_;
        live_ = 0;
    }

private:
    Position capacity_end() const noexcept { return Position(first_chunk_ + chunks_.size()) << chunk_bits; }

    T* chunk_of(Position p) const noexcept {
        const uint64_t number = p >> chunk_bits;
        if (number != found_number_) {
            found_ = chunks_[size_t(number - first_chunk_)];
            found_number_ = number;
        }
        return found_;
    }
    // Once a chunk goes, its number may later name another.
    void forget_found() noexcept { found_number_ = no_chunk; }

    void give_back(T* chunk) noexcept { pool_->give_back_anywhere(chunk); }

    BlockPool* pool_;
    static constexpr uint64_t no_chunk = ~uint64_t(0);

    Ring<T*> chunks_;  // chunk i holds the positions of chunk number first_chunk_ + i
    uint64_t first_chunk_ = 0;
    mutable uint64_t found_number_ = no_chunk;  // the number of the chunk chunk_of() found last
    mutable T* found_ = nullptr;
    Position begin_ = 0;
    Position end_ = 0;
    size_t live_ = 0;
};

}  // namespace ZORVEX::engine

#endif
