// The engine lock: one mutex over all engine state. Operations take it, do
// their work, and hand what must run unlocked (listener calls, wait-set
// pokes, releases of entities and listeners) to a Deferred that runs after.
#ifndef ZORVEX_SRC_ENGINE_CONCURRENCY_LOCK_H
#define ZORVEX_SRC_ENGINE_CONCURRENCY_LOCK_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "common/thread_safety.h"

namespace ZORVEX::engine {

// A mutex whose lock spins some microseconds before it sleeps. Operations
// hold the engine lock for less than that, so a thread that finds it taken
// (a reader's thread taking while a writer writes) usually gets it without a
// system call on either side; one that waits longer sleeps on a futex.
class ZORVEX_CAPABILITY("mutex") EngineMutex {
public:
    constexpr EngineMutex() noexcept = default;

    void lock() noexcept ZORVEX_ACQUIRE() {
        uint32_t free = 0;
        if (!state_.compare_exchange_strong(free, locked, std::memory_order_acquire, std::memory_order_relaxed))
            lock_contended();
    }
    bool try_lock() noexcept ZORVEX_TRY_ACQUIRE(true) {
        uint32_t free = 0;
        return state_.compare_exchange_strong(free, locked, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() noexcept ZORVEX_RELEASE() {
        if (state_.exchange(0, std::memory_order_release) == sleepers) wake_one();
    }

private:
    static constexpr uint32_t locked = 1;
    static constexpr uint32_t sleepers = 2;  // locked, and a thread may sleep on it
    // The word is the lock: beyond try_lock(), the analysis cannot see it taken.
    void lock_contended() noexcept ZORVEX_ACQUIRE() ZORVEX_NO_THREAD_SAFETY_ANALYSIS;
    void wake_one() noexcept;

    std::atomic<uint32_t> state_{0};
};

// The engine lock: the one name the analysis knows it by (every
// ZORVEX_GUARDED_BY and ZORVEX_REQUIRES of the engine names it). Made before
// any code runs, with nothing to make at run time, and never destroyed, so
// that it outlives every static destructor.
extern EngineMutex engine_lock;

class ZORVEX_SCOPED_CAPABILITY Guard {
public:
    Guard() ZORVEX_ACQUIRE(engine_lock);
    // Gives the wake-ups the operation queued once the lock is released.
    ~Guard() ZORVEX_RELEASE();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    std::unique_lock<EngineMutex>& lock() { return lock_; }

private:
    std::unique_lock<EngineMutex> lock_;
};

// Under the engine lock: keeps `object` alive for this thread until the
// thread next takes the lock (before it locks, so never under the lock).
void keep_until_next_lock(std::shared_ptr<void> object) noexcept ZORVEX_REQUIRES(engine_lock);

// Whether this thread holds the engine lock: nothing that may run foreign
// code or take the wait-set hub lock may run then.
bool holding();
// Where holding() answered true, tells the analysis so; ends the process
// should this thread not hold the engine lock after all.
void assert_holding() ZORVEX_ASSERT_CAPABILITY(engine_lock);

// Reliable writers wait on room_freed() while a reader has no room for
// their write, counted in room_waiters() (under the engine lock, both).
std::condition_variable_any& room_freed();
int& room_waiters() ZORVEX_REQUIRES(engine_lock);
// Under the engine lock, when a reader frees room or stops holding writers
// back: wakes the waiting writers once this thread releases the lock (they
// need it to look), or does nothing when none waits.
void room_was_freed() noexcept ZORVEX_REQUIRES(engine_lock);
// Signalled when a topic is created; find_topic waits on it.
std::condition_variable_any& topic_created();

}  // namespace ZORVEX::engine

#endif
