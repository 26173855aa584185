#include "engine/concurrency/call_gate.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace ZORVEX::engine {

namespace {

// The calls this thread is inside, innermost first.
thread_local Passage* innermost = nullptr;

// Drains are rare (a listener replaced or an entity deleted while a call is
// inside), so all gates share one place to wait. Never destroyed: exit runs
// the destructors while a drain may still wait, and a condition variable's
// destructor waits for its waiters.
// Both are made in place, allocating nothing: a drain follows a change
// already made, and cannot fail.
std::mutex& drain_mutex() noexcept {
    alignas(std::mutex) static unsigned char room[sizeof(std::mutex)];
    static std::mutex* const m = ::new (room) std::mutex;
    return *m;
}
std::condition_variable& drained() noexcept {
    alignas(std::condition_variable) static unsigned char room[sizeof(std::condition_variable)];
    static std::condition_variable* const cv = ::new (room) std::condition_variable;
    return *cv;
}

// The drainers that are inside calls: an intrusive list, never destroyed,
// since a thread may still drain during exit.
struct Drainers {
    std::mutex lock;  // taken under the engine lock, or alone to leave
    Drainer* first = nullptr;
};
Drainers& drainers() {
    static auto* list = new Drainers;
    return *list;
}

}  // namespace

// Both sides use sequentially consistent order: a call counts itself in and
// then looks at the flag, a drain sets the flag and then looks at the count,
// so one of the two always sees the other.
Passage::Passage(CallGate* entity, CallGate* listener) noexcept : gates_{entity, listener} {
    for (CallGate* g : gates_)
        if (g != nullptr) g->inside_.fetch_add(1);
    open_ = true;
    for (CallGate* g : gates_)
        if (g != nullptr && g->closed_.load()) open_ = false;
    if (!open_) {
        for (CallGate* g : gates_)
            if (g != nullptr) g->leave();
        return;
    }
    outer_ = innermost;
    innermost = this;
}

Passage::~Passage() {
    if (!open_) return;
    innermost = outer_;
    for (CallGate* g : gates_)
        if (g != nullptr) g->leave();
}

size_t Passage::held_here(const CallGate& gate) noexcept {
    size_t n = 0;
    for (const Passage* p = innermost; p != nullptr; p = p->outer_)
        for (const CallGate* g : p->gates_) n += g == &gate ? 1 : 0;
    return n;
}

void CallGate::leave() noexcept {
    inside_.fetch_sub(1);
    if (closed_.load()) {
        const std::lock_guard<std::mutex> lock(drain_mutex());
        drained().notify_all();
    }
}

void CallGate::drain() noexcept {
    const size_t own = Passage::held_here(*this);
    std::unique_lock<std::mutex> lock(drain_mutex());
    drained().wait(lock, [&] { return inside_.load() <= own; });
}

bool Drainer::drains_any_of(const Passage* chain) const {
    for (const Passage* p = chain; p != nullptr; p = p->outer_)
        for (const CallGate* g : p->gates_)
            if (g != nullptr && drains_(owner_, *g)) return true;
    return false;
}

// The drainers this thread would wait for are those inside a gate it
// closes; each of them waits for the drainers inside a gate it drains, and
// so on. Waiting is safe unless one of them drains a gate this thread is
// inside. A handful of drainers at most, so the marks are simply redone
// until nothing more is reached.
bool Drainer::waits_for(const Passage* chain, Drains closes, const void* closing) const {
    Drainers& list = drainers();
    for (Drainer* d = list.first; d != nullptr; d = d->next_) {
        d->reached_ = false;
        if (d == this) continue;
        for (const Passage* p = d->chain_; p != nullptr && !d->reached_; p = p->outer_)
            for (const CallGate* g : p->gates_)
                if (g != nullptr && closes(closing, *g)) d->reached_ = true;
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const Drainer* d = list.first; d != nullptr; d = d->next_) {
            if (!d->reached_ || d == this) continue;
            if (d->drains_any_of(chain)) return true;
            for (Drainer* e = list.first; e != nullptr; e = e->next_)
                if (!e->reached_ && e != this && d->drains_any_of(e->chain_)) grew = e->reached_ = true;
        }
    }
    return false;
}

bool Drainer::enter(Drains closes, const void* closing) {
    const Passage* chain = innermost;
    if (chain == nullptr) return true;  // no drain waits for a thread outside every call
    Drainers& list = drainers();
    const std::lock_guard<std::mutex> lock(list.lock);
    if (waits_for(chain, closes, closing)) return false;
    if (!listed_) {
        chain_ = chain;
        next_ = list.first;
        if (next_ != nullptr) next_->prev_ = this;
        list.first = this;
        listed_ = true;
    }
    return true;
}

void Drainer::leave() noexcept {
    if (!listed_) return;
    Drainers& list = drainers();
    const std::lock_guard<std::mutex> lock(list.lock);
    (prev_ != nullptr ? prev_->next_ : list.first) = next_;
    if (next_ != nullptr) next_->prev_ = prev_;
    next_ = prev_ = nullptr;
    chain_ = nullptr;
    listed_ = false;
}

}  // namespace ZORVEX::engine
