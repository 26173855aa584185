// Memory that a pool of stored samples keeps after a burst goes back once
// the pool has been idle a while, even when no write comes to notice it: a
// pool that keeps more blocks than its floor is watched by one background
// thread of the engine, which looks at it about once a second and lets it
// count each second in which it took no block as a second without work.
// After two such seconds the pool keeps its floor again.
//
// What else a burst grows under the engine lock (a reader's index of an
// instance's samples, the list a take selects) is watched the same way
// while it keeps more than its floor (Trimmed): at each look it gives back
// what it no longer needs, which the thread frees with the lock released.
//
// The thread starts with the first pool or trimmed part that grows past
// its floor and ends once nothing is left to watch, or when the last
// participant is deleted: that delete returns only once the thread is gone,
// so no code of the library runs on after it. It blocks every signal and is
// named "quillmar-sweep".
#ifndef ZORVEX_SRC_ENGINE_HISTORY_POOL_SWEEPER_H
#define ZORVEX_SRC_ENGINE_HISTORY_POOL_SWEEPER_H

#include <thread>

#include "engine/concurrency/lock.h"

namespace ZORVEX::engine {

class BlockPool;

namespace sweeper {

// Blocks from operator new that their owner no longer uses, to be freed
// later (with the engine lock released): each block holds the link to the
// next, so that adding one allocates nothing. Whatever the list still holds
// is freed with it.
class Unused {
public:
    Unused() = default;
    Unused(const Unused&) = delete;
    Unused& operator=(const Unused&) = delete;
    ~Unused() { free_all(); }

    bool empty() const noexcept { return first_ == nullptr; }
    // A block of at least a pointer's size; null adds nothing.
    void add(void* block) noexcept;
    // The blocks of `other` move here.
    void take_all(Unused& other) noexcept;
    void free_all() noexcept ZORVEX_EXCLUDES(engine_lock);

private:
    struct Link {
        Link* next;
    };
    Link* first_ = nullptr;
    Link* last_ = nullptr;
};

// Memory besides the pools that a burst grows and that is used under the
// engine lock: watched while it keeps more than its floor, and asked at
// each look to give back what it no longer needs.
class Trimmed {
public:
    // Under the engine lock, about once a second while watched: what it
    // keeps past its floor and no longer needs goes into `unused`, freed
    // once the lock is released. False once it keeps no more than its
    // floor, when it is watched no more.
    virtual bool trim(Unused& unused) noexcept ZORVEX_REQUIRES(engine_lock) = 0;
    bool watched() const noexcept ZORVEX_REQUIRES(engine_lock) { return watch_.watched; }

    // The sweeper's list of what it watches, under the engine lock.
    struct Watch {
        bool watched = false;
        Trimmed* prev = nullptr;
        Trimmed* next = nullptr;
    };
    Watch watch_ ZORVEX_GUARDED_BY(engine_lock);

protected:
    Trimmed() = default;
    Trimmed(const Trimmed&) = delete;
    Trimmed& operator=(const Trimmed&) = delete;
    ~Trimmed() = default;
};

// Under the engine lock: `pool` keeps more than its floor.
void watch(BlockPool& pool) noexcept ZORVEX_REQUIRES(engine_lock);
// Under the engine lock: `pool` goes, or keeps its floor again.
void forget(BlockPool& pool) noexcept ZORVEX_REQUIRES(engine_lock);
// Under the engine lock: `part` keeps more than its floor.
void watch(Trimmed& part) noexcept ZORVEX_REQUIRES(engine_lock);
// Under the engine lock: `part` goes.
void forget(Trimmed& part) noexcept ZORVEX_REQUIRES(engine_lock);
// Under the engine lock: `block` (from operator new, at least a pointer's
// size) is freed by the thread once the lock is released; at once should
// there be no thread.
void free_later(void* block) noexcept ZORVEX_REQUIRES(engine_lock);
// Under the engine lock: the thread is told to end, and nothing is watched
// any more. The caller joins what this answers once it has released the
// lock, which the thread needs to see that it is told; it frees what it was
// to free later before it ends.
std::thread stop() noexcept ZORVEX_REQUIRES(engine_lock);

}  // namespace sweeper

}  // namespace ZORVEX::engine

#endif
