#include "engine/pool_sweeper.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>

#include "engine/block_pool.h"
#include "engine/lock.h"

namespace ZORVEX::engine::sweeper {

namespace {

// Under the engine lock, all of it.
struct Sweeper {
    BlockPool* first = nullptr;  // the pools watched, linked through the pools
    BlockPool* in_hand = nullptr;  // whose blocks are out, to come back; null once it goes
    std::thread thread;          // the last one started, until it is joined
    uint64_t generation = 0;     // moved on to tell that thread to end
    bool running = false;        // a thread will look at the pools again
    bool failed = false;         // a thread could not be started: not tried again
    std::condition_variable_any woken;
};

// Never destroyed: the thread may still wait on it while statics go.
Sweeper& the_sweeper() {
    static Sweeper* s = new Sweeper;
    return *s;
}

void unlink(Sweeper& s, BlockPool& pool) noexcept {
    BlockPool::Watch& w = pool.watch_;
    (w.prev != nullptr ? w.prev->watch_.next : s.first) = w.next;
    if (w.next != nullptr) w.next->watch_.prev = w.prev;
    w = BlockPool::Watch{};
}

// The first watched pool that keeps more than its budget; a pool found
// back at its floor is watched no more.
BlockPool* pool_with_surplus(Sweeper& s) noexcept {
    for (BlockPool* pool = s.first; pool != nullptr;) {
        BlockPool* const next = pool->watch_.next;
        if (pool->above_budget()) return pool;
        if (!pool->above_floor()) unlink(s, *pool);
        pool = next;
    }
    return nullptr;
}

// The thread's life: a look at every pool about once a second, then what
// each keeps past its budget freed with the lock released; until no pool is
// left to watch or it is told to end.
void sweep(uint64_t generation) {
    Sweeper& s = the_sweeper();
    BlockPool::Kept kept;  // the blocks of s.in_hand
    for (;;) {
        kept.free_surplus();
        Guard g;
        if (s.in_hand != nullptr) {
            s.in_hand->put_back(kept);
            if (!s.in_hand->above_floor()) unlink(s, *s.in_hand);
            s.in_hand = nullptr;
        } else if (!kept.empty()) {
            kept.keep_none();  // the pool went meanwhile: all of them are freed
            continue;
        }
        const auto told_to_end = [&] { return s.generation != generation; };
        if (told_to_end()) return;
        if (BlockPool* pool = pool_with_surplus(s)) {
            kept = pool->take_kept();
            s.in_hand = pool;
            continue;
        }
        if (s.first == nullptr) {
            s.running = false;  // the next watch() joins this thread and starts another
            return;
        }
        // A whole second between two looks at a pool, whatever wakes the wait.
        const auto next_look = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!told_to_end() && s.woken.wait_until(g.lock(), next_look) != std::cv_status::timeout) {
        }
        if (told_to_end()) return;
        for (BlockPool* pool = s.first; pool != nullptr; pool = pool->watch_.next) pool->look();
    }
}

// A thread found ended here has given up the lock for good: joining it
// waits only for it to leave.
bool start(Sweeper& s) noexcept {
    if (s.failed) return false;
    if (s.thread.joinable()) s.thread.join();
    try {
        s.thread = std::thread(sweep, ++s.generation);
    } catch (...) {
        s.failed = true;  // no thread: a pool's own writes give its memory back
        return false;
    }
    s.running = true;
    return true;
}

}  // namespace

void watch(BlockPool& pool) noexcept {
    Sweeper& s = the_sweeper();
    if (pool.watch_.watched) return;
    if (!s.running && !start(s)) return;
    pool.watch_ = BlockPool::Watch{true, nullptr, s.first};
    if (s.first != nullptr) s.first->watch_.prev = &pool;
    s.first = &pool;
}

void forget(BlockPool& pool) noexcept {
    Sweeper& s = the_sweeper();
    if (s.in_hand == &pool) s.in_hand = nullptr;
    if (pool.watch_.watched) unlink(s, pool);
}

std::thread stop() noexcept {
    Sweeper& s = the_sweeper();
    // The pools outlive the thread: each is watched anew once it keeps more
    // than its floor again, which starts another. What the thread has in
    // hand it frees.
    while (s.first != nullptr) unlink(s, *s.first);
    s.in_hand = nullptr;
    ++s.generation;
    s.running = false;
    s.woken.notify_all();
    return std::move(s.thread);
}

}  // namespace ZORVEX::engine::sweeper
