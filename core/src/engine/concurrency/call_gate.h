// The gate a listener call passes on its way into application code, so that
// set_listener and the deletes can promise that once they return, no call
// through the listener they released, or about the entity they deleted, is
// still running or starts later; the application may free what its
// callbacks use.
//
// Every entity has a gate that its delete closes; every installed listener
// has one that replacing it closes. A queued call passes both (the entity it
// reports on, the listener it calls) or runs not at all. Closing happens
// under the engine lock, with the change that retires the gate; draining,
// the wait for calls still inside, once the lock is free.
//
// A thread never waits for itself: a callback that deletes its own entity or
// replaces its own listener returns from that call while it is still inside,
// and the deferred call runner counts on exactly that. Nor does it wait for a
// thread that waits for it: a callback whose operation would close a gate
// that such a thread is inside is refused before anything changes (Drainer).
#ifndef ZORVEX_SRC_ENGINE_CONCURRENCY_CALL_GATE_H
#define ZORVEX_SRC_ENGINE_CONCURRENCY_CALL_GATE_H

#include <atomic>
#include <cstddef>

#include "engine/concurrency/lock.h"

namespace ZORVEX::engine {

class CallGate {
public:
    CallGate() = default;
    CallGate(const CallGate&) = delete;
    CallGate& operator=(const CallGate&) = delete;

    // No call passes from now on.
    void close() noexcept { closed_.store(true); }
    // Returns once no call is inside but those of this thread. Never under
    // the engine lock: a call inside may be waiting for it.
    void drain() noexcept ZORVEX_EXCLUDES(engine_lock);

private:
    friend class Passage;
    void leave() noexcept;

    std::atomic<size_t> inside_{0};
    std::atomic<bool> closed_{false};
};

// One call's way through its gates (a null gate is no gate), held for as
// long as the call runs. open() says whether every gate let it in.
class Passage {
public:
    Passage(CallGate* entity, CallGate* listener) noexcept;
    ~Passage();
    Passage(const Passage&) = delete;
    Passage& operator=(const Passage&) = delete;

    bool open() const noexcept { return open_; }
    // How many of the calls this thread is inside passed `gate`.
    static size_t held_here(const CallGate& gate) noexcept;

private:
    friend class Drainer;
    CallGate* gates_[2];
    bool open_ = false;
    Passage* outer_ = nullptr;  // the call this thread was in when this one began
};

// A thread inside calls that closed gates and waits, or is about to wait,
// for the calls still inside them. Only a thread inside a call can be waited
// for, so only such threads are listed: with the calls they are inside
// (fixed while they wait) and the gates they drain. Entering and leaving
// allocate nothing.
class Drainer {
public:
    // Whether the drainer whose owner is `owner` drains `gate`.
    using Drains = bool (*)(const void* owner, const CallGate& gate);

    Drainer(Drains drains, const void* owner) noexcept : drains_(drains), owner_(owner) {}
    ~Drainer() { leave(); }
    Drainer(const Drainer&) = delete;
    Drainer& operator=(const Drainer&) = delete;

    // Under the engine lock, before an operation closes the gates that
    // `closes(gate)` picks and while it can still change nothing: false
    // when this thread would then wait for a listed drainer that waits,
    // directly or through other drainers, for a call this thread is inside.
    // Otherwise this thread, if it is inside a call, is listed from now
    // until leave(), and the drainers that check later see the gates its
    // owner drains. Checks and entries are serialised by the engine lock, so
    // of the threads that would close a cycle the last one always sees it.
    template <class Closes>
    bool enter(const Closes& closes) ZORVEX_REQUIRES(engine_lock) {
        return enter([](const void* c, const CallGate& g) ZORVEX_REQUIRES(engine_lock) {
                         return (*static_cast<const Closes*>(c))(g);
                     },
                     &closes);
    }
    // Once drained; also when never entered.
    void leave() noexcept;

private:
    bool enter(Drains closes, const void* closing) ZORVEX_REQUIRES(engine_lock);
    bool drains_any_of(const Passage* chain) const;
    bool waits_for(const Passage* chain, Drains closes, const void* closing) const;

    const Drains drains_;
    const void* const owner_;
    const Passage* chain_ = nullptr;  // the calls this thread is inside, while listed
    Drainer* next_ = nullptr;
    Drainer* prev_ = nullptr;
    bool listed_ = false;
    bool reached_ = false;  // marks of a check, under the list's lock
};

}  // namespace ZORVEX::engine

#endif
