#include "engine/history/pool_sweeper.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <new>

#include "engine/concurrency/lock.h"
#include "engine/history/block_pool.h"

namespace ZORVEX::engine::sweeper {

namespace {

// Under the engine lock, all of it but the condition.
struct Sweeper {
    BlockPool* first ZORVEX_GUARDED_BY(engine_lock) = nullptr;     // the pools watched, linked through the pools
    Trimmed* first_part ZORVEX_GUARDED_BY(engine_lock) = nullptr;  // the trimmed parts watched, linked through them
    Unused unused ZORVEX_GUARDED_BY(engine_lock);                  // to be freed once the lock is released
    // Whose blocks are out, to come back; null once it goes.
    BlockPool* in_hand ZORVEX_GUARDED_BY(engine_lock) = nullptr;
    std::thread thread ZORVEX_GUARDED_BY(engine_lock);       // the last one started, until it is joined
    uint64_t generation ZORVEX_GUARDED_BY(engine_lock) = 0;  // moved on to tell that thread to end
    bool running ZORVEX_GUARDED_BY(engine_lock) = false;     // a thread will look at the pools again
    bool failed ZORVEX_GUARDED_BY(engine_lock) = false;      // a thread could not be started: not tried again
    std::condition_variable_any woken;
};

// Never destroyed: the thread may still wait on it while statics go.
Sweeper* made ZORVEX_GUARDED_BY(engine_lock) = nullptr;

// Made on first use, which may fail (its wait allocates): null then, and
// tried again the next time. Nothing is watched until it is made.
Sweeper* the_sweeper() noexcept ZORVEX_REQUIRES(engine_lock) {
    if (made == nullptr) {
        try {
            made = new Sweeper;
        } catch (...) {
        }
    }
    return made;
}

// Takes a pool or a trimmed part out of the list that starts at `first`.
template <class Watched>
void unlink(Watched*& first, Watched& watched) noexcept ZORVEX_REQUIRES(engine_lock) {
    auto& w = watched.watch_;
    (w.prev != nullptr ? w.prev->watch_.next : first) = w.next;
    if (w.next != nullptr) w.next->watch_.prev = w.prev;
    w = {};
}
void unlink(Sweeper& s, BlockPool& pool) noexcept ZORVEX_REQUIRES(engine_lock) { unlink(s.first, pool); }

template <class Watched>
void link(Watched*& first, Watched& watched) noexcept ZORVEX_REQUIRES(engine_lock) {
    watched.watch_ = {true, nullptr, first};
    if (first != nullptr) first->watch_.prev = &watched;
    first = &watched;
}

// The first watched pool that keeps more than its budget; a pool found
// back at its floor is watched no more.
BlockPool* pool_with_surplus(Sweeper& s) noexcept ZORVEX_REQUIRES(engine_lock) {
    for (BlockPool* pool = s.first; pool != nullptr;) {
        BlockPool* const next = pool->watch_.next;
        if (pool->above_budget()) return pool;
        if (!pool->above_floor()) unlink(s, *pool);
        pool = next;
    }
    return nullptr;
}

// The thread's life: a look at every pool and trimmed part about once a
// second, then what each keeps past its budget, or gave back, freed with
// the lock released; until nothing is left to watch or it is told to end.
void sweep(Sweeper& s, uint64_t generation) {
    BlockPool::KeptBlocks kept;  // the blocks of s.in_hand
    Unused unused;  // freed with the lock released, also as the thread ends
    for (;;) {
        kept.free_surplus();
        unused.free_all();
        Guard g;
        if (s.in_hand != nullptr) {
            s.in_hand->put_back(kept);
            if (!s.in_hand->above_floor()) unlink(s, *s.in_hand);
            s.in_hand = nullptr;
        } else if (!kept.empty()) {
            kept.keep_none();  // the pool went meanwhile: all of them are freed
            continue;
        }
        unused.take_all(s.unused);
        const auto told_to_end = [&]() ZORVEX_REQUIRES(engine_lock) { return s.generation != generation; };
        if (told_to_end()) return;
        if (BlockPool* pool = pool_with_surplus(s)) {
            kept = pool->take_kept();
            s.in_hand = pool;
            continue;
        }
        if (!unused.empty()) continue;
        if (s.first == nullptr && s.first_part == nullptr) {
            s.running = false;  // the next watch() joins this thread and starts another
            return;
        }
        // A whole second between two looks at a pool, whatever wakes the wait:
        // a pool's epochs are seconds (BlockPool::budget), so each idle second
        // is seen. BENCHMARKS.md, "Loaded at run time, and a burst given
        // back" (nine tenths of a burst given back within 1.9 to 3.6 s).
        const auto next_look = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!told_to_end() && s.woken.wait_until(g.lock(), next_look) != std::cv_status::timeout) {
        }
        if (told_to_end()) {
            unused.take_all(s.unused);
            return;
        }
        for (BlockPool* pool = s.first; pool != nullptr; pool = pool->watch_.next) pool->look();
        for (Trimmed* part = s.first_part; part != nullptr;) {
            Trimmed* const next = part->watch_.next;
            if (!part->trim(s.unused)) unlink(s.first_part, *part);
            part = next;
        }
    }
}

// Every signal blocked in the calling thread while it lives, so that a
// thread it starts blocks them all from its first instruction.
class AllSignalsBlocked {
public:
    AllSignalsBlocked() noexcept {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before_);
    }
    ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

private:
    sigset_t before_;
};

// The thread is the library's, not the application's: it blocks every
// signal, so that a signal sent to the process goes to one of the
// application's threads (one that takes it with sigwait, say, and blocks
// it in all its own), whichever thread started it with whatever mask. And
// it carries a name, which top -H, gdb and /proc show.
//
// A thread found ended here has given up the lock for good: joining it
// waits only for it to leave.
bool start(Sweeper& s) noexcept ZORVEX_REQUIRES(engine_lock) {
    if (s.failed) return false;
    if (s.thread.joinable()) s.thread.join();
    try {
        AllSignalsBlocked blocked;
        s.thread = std::thread(sweep, std::ref(s), ++s.generation);
    } catch (...) {
        s.failed = true;  // no thread: a pool's own writes give its memory back
        return false;
    }
    pthread_setname_np(s.thread.native_handle(), "quillmar-sweep");  // at most 15 characters
    s.running = true;
    return true;
}

// The sweeper with a thread running, started now if need be; null should
// either fail.
Sweeper* with_thread() noexcept ZORVEX_REQUIRES(engine_lock) {
    Sweeper* const s = the_sweeper();
    return s != nullptr && (s->running || start(*s)) ? s : nullptr;
}

}  // namespace

void Unused::add(void* block) noexcept {
    if (block == nullptr) return;
    Link* const link = ::new (block) Link{nullptr};
    (last_ != nullptr ? last_->next : first_) = link;
    last_ = link;
}

void Unused::take_all(Unused& other) noexcept {
    if (other.first_ == nullptr) return;
    (last_ != nullptr ? last_->next : first_) = other.first_;
    last_ = other.last_;
    other.first_ = other.last_ = nullptr;
}

void Unused::free_all() noexcept {
    while (first_ != nullptr) {
        Link* const next = first_->next;
        ::operator delete(first_);
        first_ = next;
    }
    last_ = nullptr;
}

void watch(BlockPool& pool) noexcept {
    if (pool.watch_.watched) return;
    if (Sweeper* s = with_thread()) link(s->first, pool);
}

// Whatever is watched, the sweeper was made.
void forget(BlockPool& pool) noexcept {
    if (made == nullptr) return;
    if (made->in_hand == &pool) made->in_hand = nullptr;
    if (pool.watch_.watched) unlink(*made, pool);
}

void watch(Trimmed& part) noexcept {
    if (part.watch_.watched) return;
    if (Sweeper* s = with_thread()) link(s->first_part, part);
}

void forget(Trimmed& part) noexcept {
    if (part.watch_.watched) unlink(made->first_part, part);
}

void free_later(void* block) noexcept {
    if (Sweeper* s = with_thread())
        s->unused.add(block);
    else
        ::operator delete(block);
}

std::thread stop() noexcept {
    if (made == nullptr) return {};
    Sweeper& s = *made;
    // The pools and parts outlive the thread: each is watched anew once it
    // keeps more than its floor again, which starts another. What the
    // thread has in hand, or is to free later, it frees.
    while (s.first != nullptr) unlink(s, *s.first);
    while (s.first_part != nullptr) unlink(s.first_part, *s.first_part);
    s.in_hand = nullptr;
    ++s.generation;
    s.running = false;
    s.woken.notify_all();
    return std::move(s.thread);
}

}  // namespace ZORVEX::engine::sweeper
