#include "engine/concurrency/deferred.h"

#include <cstdlib>

#include "engine/concurrency/lock.h"

namespace ZORVEX::engine {

namespace {

// The run() making calls on this thread, whose queue takes the calls of the
// operations those callbacks make.
thread_local Deferred* running = nullptr;

// How many calls a runner makes before it moves the calls still queued to
// the front of its queue, so that a long chain of replies reuses the room.
// It moves them only once it has made at least as many as are left, so each
// call moves a bounded number of times, and a short run not at all.
// bench_callback_writes (BENCHMARKS.md, "Writes made inside a callback")
// runs 100 000 calls through this loop; 64 itself was not compared with
// other values.
constexpr size_t made_before_moving = 64;

}  // namespace

Deferred::~Deferred() {
    if (holding()) std::abort();  // a Deferred must outlive the Guard it serves
    drainer_.leave();
    forget_conditions();
    settle();
    // Calls queued elsewhere but never run: the operation threw before it
    // changed anything, and nothing was queued behind them since.
    if (queue_ != nullptr && queue_ != this) queue_->calls_.truncate(queued_from_);
}

Deferred& Deferred::queue() {
    if (queue_ == nullptr) {
        queue_ = running != nullptr ? running : this;
        queued_from_ = queue_->calls_.size();
    }
    return *queue_;
}

void Deferred::reserve(size_t calls, size_t releases) {
    if (calls == 0 && releases == 0) return;  // most writes: no listener hears them
    if (calls > 0) {
        Deferred& q = queue();
        q.calls_.reserve(q.calls_.size() + q.promised_room_ + calls);
        q.promised_room_ += calls;
        promised_calls_ += calls;
    }
    releases_.reserve(releases_.size() + promised_releases_ + releases);
    promised_releases_ += releases;
}

void Deferred::settle() noexcept {
    if (queue_ != nullptr) queue_->promised_room_ -= promised_calls_;
    promised_calls_ = 0;
}

bool Deferred::drains(const void* self, const CallGate& gate) {
    for (const Release& r : static_cast<const Deferred*>(self)->releases_)
        if (r.gate == &gate) return true;
    return false;
}

void Deferred::forget_conditions() noexcept {
    if (forgotten_) return;
    forgotten_ = true;
    for (const Release& r : releases_)
        if (r.condition != nullptr) hub::forget(r.condition);
}

void Deferred::run() {
    if (releases_.empty() && calls_.empty() && queue_ == nullptr) {  // most reads and takes: a poke at most
        drainer_.leave();
        poke_waitsets();
        return;
    }
    forget_conditions();
    for (Release& r : releases_)
        if (r.gate != nullptr) r.gate->drain();
    drainer_.leave();
    poke_waitsets();
    settle();
    if (queue_ == this)
        make_calls();
    else
        queue_ = nullptr;  // its calls are the runner's now
    releases_.clear();
}

void Deferred::poke_waitsets() {
    if (touched_.empty()) return;
    const hub::Touched touched = touched_;
    touched_ = hub::Touched();
    hub::poke(touched);
}

// Runs the queue in order, the calls that callbacks queue meanwhile too.
void Deferred::make_calls() {
    struct Running {
        explicit Running(Deferred* self) noexcept : outer(running) { running = self; }
        ~Running() { running = outer; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        Deferred* const outer;
    } const runs(this);
    size_t next = 0;
    while (next < calls_.size()) {
        Call fn(std::move(calls_[next++]));  // gone once it has run, even if it throws
        fn();
        if (next >= made_before_moving && next >= calls_.size() - next) {
            calls_.drop_front(next);
            next = 0;
        }
    }
    calls_.clear();
}

}  // namespace ZORVEX::engine
