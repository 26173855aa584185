#include "engine/concurrency/lock.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "common/relax.h"

namespace ZORVEX::engine {

// Initialized as the library loads, with no code run (a constant), and with
// no destructor to run at exit.
EngineMutex engine_lock;
static_assert(std::is_trivially_destructible_v<EngineMutex>);

namespace {
// The conditions waited on with the engine lock, made by the first lock,
// which may still fail: whoever notifies them holds the lock, often on a
// path that must not fail (a delete, a topic's creation). Never destroyed:
// they outlive every static destructor.
struct EngineWaits {
    std::condition_variable_any room_freed;
    std::condition_variable_any topic_created;
};
EngineWaits& engine_waits() {
    static EngineWaits* w = new EngineWaits;
    return *w;
}

// This thread's part in the engine lock. Every operation reaches it a few
// times, so it is plain data in the static TLS block: a load from the
// thread pointer, with no call to find this library's TLS and no guard. The
// library's TLS is a few dozen bytes in all, so that a program loading it
// with dlopen finds room for it in the few bytes glibc keeps in reserve
// there. With no constructor and no destructor, it is there, intact, from
// the thread's first instruction to its last, so that a call made while the
// thread ends (from the destructor of a thread_local object or of a pthread
// key, in whatever order they run) finds it as any other call does.
//
// What keep_until_next_lock keeps lives here too, in raw storage, while
// `keeps` says so. The next lock releases it; should the thread end first,
// the destructor of teardown_key() does, which runs after every C++
// thread_local destructor of the thread and runs again when a later
// destructor keeps something anew (up to the system's count of rounds of
// pthread key destructors, four with glibc).
struct ThisThread {
    int held;
    bool room_freed;  // waiting writers to wake once unlocked
    bool keeps;       // `kept` holds an object
    bool armed;       // teardown_key() holds this thread's value: its destructor will run
    alignas(std::shared_ptr<void>) unsigned char kept[sizeof(std::shared_ptr<void>)];

    std::shared_ptr<void>& kept_object() noexcept {
        return *std::launder(reinterpret_cast<std::shared_ptr<void>*>(kept));
    }
};
thread_local ThisThread this_thread __attribute__((tls_model("initial-exec")));

// Releases what keep_until_next_lock kept; its destructor may call into the
// engine, which finds nothing kept.
void drop_kept(ThisThread& t) noexcept {
    if (!t.keeps) return;
    t.keeps = false;
    std::shared_ptr<void> object(std::move(t.kept_object()));
    t.kept_object().~shared_ptr();
}

void drop_kept_at_thread_end(void* thread) noexcept {
    ThisThread& t = *static_cast<ThisThread*>(thread);
    t.armed = false;
    drop_kept(t);
}

// Made once and never deleted: the library stays loaded once loaded (see
// cmake/loadable.cmake), so the destructor stays there for every thread.
struct TeardownKey {
    pthread_key_t key;
    bool made;
};
const TeardownKey& teardown_key() noexcept {
    static const TeardownKey k = [] {
        TeardownKey made{};
        made.made = pthread_key_create(&made.key, drop_kept_at_thread_end) == 0;
        return made;
    }();
    return k;
}

std::unique_lock<EngineMutex> enter(ThisThread& t) {
    drop_kept(t);
    engine_waits();  // made by the first lock, before anything can notify them
    std::unique_lock<EngineMutex> lock(engine_lock);
    ++t.held;
    return lock;
}

long futex(std::atomic<uint32_t>& word, int op, uint32_t value) noexcept {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), op | FUTEX_PRIVATE_FLAG, value, nullptr, nullptr, 0);
}
}  // namespace

// Spins while the holder is likely to let go soon, then sleeps with the
// word marked, so that the unlock that follows wakes a sleeper.
void EngineMutex::lock_contended() noexcept {
    using namespace std::chrono_literals;
    // 20 us: longer than an operation holds the lock, so that a thread
    // taking while another writes rarely sleeps, nor the holder pays a
    // futex wake. Measured in BENCHMARKS.md, "Delivery after the second
    // engine pass" (WaitSetBursts: context switches per sample 0.24 to
    // 0.001, system calls 1.01 to 0.04).
    const auto until = std::chrono::steady_clock::now() + 20us;
    do {
        // The clock is read every 32 pauses, only to space its reads; no
        // measurement of this count is recorded.
        for (int i = 0; i < 32; ++i) {
            relax();
            if (state_.load(std::memory_order_relaxed) == 0 && try_lock()) return;
        }
    } while (std::chrono::steady_clock::now() < until);
    while (state_.exchange(sleepers, std::memory_order_acquire) != 0) futex(state_, FUTEX_WAIT, sleepers);
}

void EngineMutex::wake_one() noexcept { futex(state_, FUTEX_WAKE, 1); }

Guard::Guard() : lock_(enter(this_thread)) {}

Guard::~Guard() {
    ThisThread& t = this_thread;
    --t.held;
    if (!t.room_freed) return;
    t.room_freed = false;
    lock_.unlock();
    room_freed().notify_all();
}

bool holding() { return this_thread.held > 0; }

void assert_holding() {
    if (!holding()) std::abort();
}

// Should no key be had for the thread, what it keeps goes at its next lock
// or, if it ends first, stays allocated.
void keep_until_next_lock(std::shared_ptr<void> object) noexcept {
    ThisThread& t = this_thread;
    if (object == nullptr) return;
    drop_kept(t);  // the lock dropped it already: nothing is released here
    ::new (t.kept) std::shared_ptr<void>(std::move(object));
    t.keeps = true;
    if (!t.armed && teardown_key().made) t.armed = pthread_setspecific(teardown_key().key, &t) == 0;
}

std::condition_variable_any& room_freed() { return engine_waits().room_freed; }

int& room_waiters() {
    static int waiters = 0;
    return waiters;
}

void room_was_freed() noexcept {
    if (room_waiters() > 0) this_thread.room_freed = true;
}

std::condition_variable_any& topic_created() { return engine_waits().topic_created; }

}  // namespace ZORVEX::engine
