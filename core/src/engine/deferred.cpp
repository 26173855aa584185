/*
 * Runs what an operation queued, after the Guard is gone: conditions of released entities are
 * forgotten, their call gates drained, pending wait-set changes poked, then the queued calls made
 * in order.
 */
#include "engine/deferred.h"

#include <cstdlib>

#include "engine/lock.h"

namespace ZORVEX::engine {

Deferred::~Deferred() {
    if (holding()) std::abort();  // a Deferred must outlive the Guard it serves
    drainer_.leave();
    forget_conditions();
}

void Deferred::reserve(size_t calls, size_t releases) {
    if (calls == 0 && releases == 0) return;  // most writes: no listener hears them
    // Capacity covers what is held, every earlier promise and this one: 2 held, 1 promised and 1
    // asked reserves 4, so the promised push_backs never allocate.
    calls_.reserve(calls_.size() + promised_calls_ + calls);
    promised_calls_ += calls;
    releases_.reserve(releases_.size() + promised_releases_ + releases);
    promised_releases_ += releases;
}

// `self` is a Deferred; true when any queued release names that gate.
bool Deferred::drains(const void* self, const CallGate& gate) {
    for (const Release& r : static_cast<const Deferred*>(self)->releases_)
        if (r.gate == &gate) return true;
    return false;
}

void Deferred::forget_conditions() noexcept {
    // forgotten_ makes this run once, whether reached from run() or the destructor.
    if (forgotten_) return;
    forgotten_ = true;
    for (const Release& r : releases_)
        if (r.condition != nullptr) hub::forget(r.condition);
}

void Deferred::run() {
    forget_conditions();
    for (Release& r : releases_)
        if (r.gate != nullptr) r.gate->drain();
    drainer_.leave();
    if (!changes_.empty()) {
        // Copied out and cleared first, so changes_ is already empty while hub::poke runs.
        const hub::Changes changes = changes_;
        changes_ = hub::Changes();
        hub::poke(changes);
    }
    for (Call& call : calls_) {
        Call fn(std::move(call));  // gone once it has run, even if it throws
        fn();
    }
    calls_.clear();
    releases_.clear();
}

}  // namespace ZORVEX::engine
