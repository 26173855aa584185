// One write that reaches many readers wakes the wait-set of every one of
// them, each asleep on a condition of its own reader.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "support/announcing_condition.h"
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;
using namespace std::chrono_literals;

// Whether thread `tid` of this process sleeps on a semaphore, as a waiter
// does once it is asleep on its wait-set's signal. glibc sleeps on a
// semaphore with FUTEX_WAIT_BITSET, while the hub's mutex, the engine's lock
// and the sanitizers' own locks sleep with FUTEX_WAIT, so a thread found
// there is past its last look at the conditions and is woken only by a poke
// that names them.
bool sleeps_on_a_semaphore(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string line;
    long number = -1;
    unsigned long address = 0, op = 0;
    return std::getline(in, line) && std::sscanf(line.c_str(), "%ld %lx %lx", &number, &address, &op) == 3 &&
           number == SYS_futex && (op & FUTEX_CMD_MASK) == FUTEX_WAIT_BITSET;
}

// One reader and the thread that waits on a condition of its own.
struct Waiter {
    DataReader* reader = nullptr;
    Condition* condition = nullptr;
    WaitSet ws;
    AnnouncesTheWait announces;
    std::atomic<pid_t> tid{0};
    ReturnCode_t answer = RETCODE_ERROR;
    std::vector<Condition*> active;
    std::chrono::steady_clock::time_point woke;
    std::thread thread;
};

// A change names only a few entities before it counts as touching every
// condition; twice that many readers, so most of them lie past that point.
constexpr int kReaders = 8;
const Duration_t kTimeout{10, 0};

using FanOut = Engine;

TEST_F(FanOut, OneWriteWakesTheSleepingWaitSetOfEveryReaderItReaches) {
    DataWriter* w = writer();
    std::vector<std::unique_ptr<Waiter>> waiters;
    for (int i = 0; i < kReaders; ++i) {
        auto waiter = std::make_unique<Waiter>();
        waiter->reader = reader();
        ASSERT_NE(waiter->reader, nullptr);
        // Both kinds of condition that the engine files under their reader.
        if (i % 2 == 0) {
            StatusCondition* status = waiter->reader->get_statuscondition();
            ASSERT_EQ(status->set_enabled_statuses(DATA_AVAILABLE_STATUS), RETCODE_OK);
            waiter->condition = status;
        } else {
            waiter->condition =
                waiter->reader->create_readcondition(NOT_READ_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
        }
        ASSERT_FALSE(waiter->condition->get_trigger_value());
        ASSERT_EQ(waiter->ws.attach_condition(waiter->condition), RETCODE_OK);
        ASSERT_EQ(waiter->ws.attach_condition(&waiter->announces), RETCODE_OK);
        waiters.push_back(std::move(waiter));
    }
    for (auto& waiter : waiters)
        waiter->thread = std::thread([&self = *waiter] {
            self.tid = gettid();
            self.answer = self.ws.wait(self.active, kTimeout);
            self.woke = std::chrono::steady_clock::now();
        });
    // An application's condition is filed under no entity, so every change
    // wakes a wait-set that holds one: each announcer is detached once its
    // waiter is inside, leaving the reader's condition alone to wake it.
    // From here on nothing stops the test before the threads are joined;
    // every wait ends by its time-out at the latest.
    for (auto& waiter : waiters) {
        EXPECT_TRUE(waiter->announces.waiter_inside());
        EXPECT_EQ(waiter->ws.detach_condition(&waiter->announces), RETCODE_OK);
    }
    // A waiter not yet asleep would see any poke and look again; only a
    // sleeper depends on being named by the write.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    bool all_asleep = false;
    while (!all_asleep && std::chrono::steady_clock::now() < give_up) {
        all_asleep = true;
        for (auto& waiter : waiters) all_asleep = all_asleep && sleeps_on_a_semaphore(waiter->tid);
        if (!all_asleep) std::this_thread::yield();
    }
    EXPECT_TRUE(all_asleep) << "the waiters did not all fall asleep";

    const auto written = std::chrono::steady_clock::now();
    EXPECT_EQ(write(w, 1, 42), RETCODE_OK);
    for (int i = 0; i < kReaders; ++i) {
        Waiter& waiter = *waiters[i];
        waiter.thread.join();
        EXPECT_EQ(waiter.answer, RETCODE_OK) << "reader " << i;
        EXPECT_EQ(waiter.active, std::vector<Condition*>{waiter.condition}) << "reader " << i;
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(waiter.woke - written);
        EXPECT_LT(took.count(), 5000) << "reader " << i;  // half its time-out
    }
}

}  // namespace
