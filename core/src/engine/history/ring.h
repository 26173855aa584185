// A queue in one circular buffer, for trivially copyable values: room for
// more can be made ahead, and with room a push cannot fail. Removal at
// either end is constant time, in the middle it moves the shorter side.
// The capacity is a power of two, so that a position wraps with a mask.
//
// The room only grows as values come; its owner may move the values to a
// smaller buffer (move_to), having learnt how many it held at most since it
// last asked (most_held), and free the one they leave when it likes.
#ifndef ZORVEX_SRC_ENGINE_HISTORY_RING_H
#define ZORVEX_SRC_ENGINE_HISTORY_RING_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace ZORVEX::engine {

template <class T>
class Ring {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // A 64-byte cache line's worth of values (see push_back). BENCHMARKS.md,
    // "The per-call costs, and many readers' streams" (commit 04c6b75: a
    // write to 64 readers 0.96 of the time before).
    static constexpr size_t prefetch_ahead = 64 / sizeof(T) > 0 ? 64 / sizeof(T) : 1;

    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    T& front() noexcept { return at(0); }
    T& operator[](size_t i) noexcept { return at(i); }
    const T& operator[](size_t i) const noexcept { return at(i); }

    // Room for `n` values in all; grows by doubling at least.
    void reserve(size_t n) {
        if (n <= capacity_) return;
        size_t capacity = std::max(2 * capacity_, size_t(4));
        while (capacity < n) capacity *= 2;
        Buffer left(replace(allocate(capacity), capacity));  // freed here
    }

    // Allocates only when there is no room.
    void push_back(const T& value) {
        if (size_ == capacity_) reserve(size_ + 1);
        ++size_;
        if (size_ > most_) most_ = size_;
        at(size_ - 1) = value;
        // Rings that grow side by side (an instance's samples in each of
        // many readers) are more streams than the hardware follows: the
        // next line's worth on is asked for now.
        __builtin_prefetch(&at(size_ - 1 + prefetch_ahead), 1);
    }

    // The position of `value`, or size() when it is absent.
    size_t find(const T& value) const noexcept {
        for (size_t i = 0; i < size_; ++i)
            if (values_[(first_ + i) & (capacity_ - 1)] == value) return i;
        return size_;
    }

    // Removes `value`, which is there, found from the front.
    void erase_value(const T& value) noexcept {
        if (size_ > 0 && at(0) == value) {
            first_ = (first_ + 1) & (capacity_ - 1);
            --size_;
            return;
        }
        erase(find(value));
    }

    void erase(size_t i) noexcept {
        if (i < size_ / 2) {
            for (; i > 0; --i) at(i) = at(i - 1);
            first_ = (first_ + 1) & (capacity_ - 1);
        } else {
            for (; i + 1 < size_; ++i) at(i) = at(i + 1);
        }
        --size_;
    }

    // The most values held at once since the last call, or since the ring
    // was made; the count starts again from the values held now.
    size_t most_held() noexcept {
        const size_t most = most_;
        most_ = size_;
        return most;
    }

    // The values move to a buffer with room for `n`, a power of two no
    // smaller than size(). The buffer they leave is the caller's, to free
    // with ::operator delete (null if there was none). Throws
    // std::bad_alloc, and nothing changes, when the new buffer cannot be made.
    void* move_to(size_t n) { return replace(allocate(n), n); }
    // The buffer, the caller's as move_to's is; the ring is left empty and
    // with no room.
    void* release() noexcept {
        size_ = first_ = capacity_ = 0;
        return values_.release();
    }

private:
    struct Free {
        void operator()(T* values) const noexcept { ::operator delete(values); }
    };
    using Buffer = std::unique_ptr<T[], Free>;

    static Buffer allocate(size_t n) {
        return Buffer(n == 0 ? nullptr : static_cast<T*>(::operator new(n * sizeof(T))));
    }

    // The values copied to `to`, a buffer with room for `capacity`, which
    // the ring keeps from now on; the one they leave is returned.
    T* replace(Buffer to, size_t capacity) noexcept {
        for (size_t i = 0; i < size_; ++i) to[i] = at(i);
        T* const left = values_.release();
        values_ = std::move(to);
        capacity_ = capacity;
        first_ = 0;
        return left;
    }

    T& at(size_t i) noexcept { return values_[(first_ + i) & (capacity_ - 1)]; }
    const T& at(size_t i) const noexcept { return values_[(first_ + i) & (capacity_ - 1)]; }

    Buffer values_;
    size_t capacity_ = 0;
    size_t first_ = 0;
    size_t size_ = 0;
    size_t most_ = 0;  // the most values held since most_held() last asked
};

}  // namespace ZORVEX::engine

#endif
