// The wait-set hub: one lock shared by every wait-set, and a signal for each.
//
// A waiting thread evaluates its conditions while it holds the hub lock and
// sleeps on its wait-set's signal; whoever changes what a trigger depends on
// calls poke() afterwards, naming what changed. A poke costs an atomic
// increment while some thread waits, and takes the hub lock and wakes a
// wait-set only when that wait-set sleeps on a condition the change may
// have turned true. Lock order: hub lock, then engine lock. Nobody pokes or
// forgets a condition while holding the engine lock.
#ifndef ZORVEX_SRC_WAITSET_HUB_H
#define ZORVEX_SRC_WAITSET_HUB_H

#include <algorithm>
#include <atomic>

#include "engine/concurrency/lock.h"
#include "zorvex/conditions.h"
#include "zorvex/entity.h"

namespace ZORVEX::hub {

// What an operation touched, whose conditions' triggers may have turned
// true. Conditions are filed under keys: the engine's status and read
// conditions under their entity, a guard condition under itself, any other
// condition under none (every operation may turn it true). Past a few keys
// an operation counts as touching every condition.
class Touched {
public:
    Touched() = default;
    explicit Touched(const void* key) noexcept { add(key); }
    void add(const void* key) noexcept {
        if (all_ || std::find(keys_, keys_ + count_, key) != keys_ + count_) return;
        if (count_ == max_keys)
            all_ = true;
        else
            keys_[count_++] = key;
    }
    void add(const Entity& entity) noexcept { add(static_cast<const void*>(&entity)); }
    void add_all() noexcept { all_ = true; }
    bool empty() const noexcept { return !all_ && count_ == 0; }
    // Whether a condition filed under `key` may have turned true.
    bool touch(const void* key) const noexcept;

private:
    // Four: a write names a reader and its subscriber, a take its reader,
    // and a fixed array copies without allocating. Past it every sleeper
    // evaluates again, which costs an evaluation, never a lost wake.
    // Measured with the wake path in BENCHMARKS.md, "Delivery before and
    // after the first engine pass"; four was not compared with other counts.
    static constexpr int max_keys = 4;
    const void* keys_[max_keys] = {};
    int count_ = 0;
    bool all_ = false;
};

// Threads inside a wait-set's wait(). A waiter counts itself before it
// evaluates, and a poke looks only after its change is made, so that
// evaluation sees a change whose poke saw zero. Here rather than in the hub
// so that every read or take, which pokes, looks at it inline.
extern std::atomic<int> waiters;
void poke_waiters(const Touched& touched) ZORVEX_EXCLUDES(engine::engine_lock);

// Wake the wait-sets that sleep on a condition `touched` names; nothing to
// do while no thread waits.
inline void poke(const Touched& touched) ZORVEX_EXCLUDES(engine::engine_lock) {
    if (!touched.empty() && waiters.load() != 0) poke_waiters(touched);
}

// Detach `condition` from every wait-set; called before a condition dies,
// on paths that cannot fail (a delete that has changed the engine, a
// destructor), so it allocates nothing: in a program that never made a
// wait-set it does nothing at all.
void forget(const Condition* condition) noexcept ZORVEX_EXCLUDES(engine::engine_lock);

}  // namespace ZORVEX::hub

#endif
