// Instances that come and go: what a forgotten instance still costs, what
// its handle still names, and how many instances a lookup by handle looks at.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "counted_allocations.h"
#include "engine/concurrency/lock.h"
#include "engine/entities/handles.h"
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

using Instances = Engine;

// A key stays named by one handle while a writer or a reader holds its
// instance; once none does, the key is forgotten and its handle with it.
TEST_F(Instances, AForgottenInstanceGetsANewHandleAndTheOldOneNamesNothing) {
    DataWriter* w = writer();
    DataReader* r = reader();
    const Sample s = sample(7, 1);
    const InstanceHandle_t old = w->register_instance(&s);
    ASSERT_EQ(w->write(&s, old), RETCODE_OK);
    ASSERT_EQ(w->unregister_instance(&s, old), RETCODE_OK);
    EXPECT_EQ(w->register_instance(&s), old);  // the reader still holds the instance
    ASSERT_EQ(w->unregister_instance(&s, old), RETCODE_OK);
    ASSERT_EQ(drain(r).size(), 1u);  // now no one does

    ASSERT_EQ(w->write(&s, HANDLE_NIL), RETCODE_OK);
    const InstanceHandle_t renewed = w->lookup_instance(&s);
    ASSERT_NE(renewed.valid, 0);
    EXPECT_NE(renewed, old);
    EXPECT_EQ(r->lookup_instance(&s), renewed);
    Sample holder{};
    EXPECT_EQ(w->write(&s, old), RETCODE_BAD_PARAMETER);
    EXPECT_EQ(w->dispose(&s, old), RETCODE_BAD_PARAMETER);
    EXPECT_EQ(w->unregister_instance(&s, old), RETCODE_BAD_PARAMETER);
    EXPECT_EQ(w->get_key_value(&holder, old), RETCODE_BAD_PARAMETER);
    EXPECT_EQ(r->get_key_value(&holder, old), RETCODE_BAD_PARAMETER);
    ASSERT_EQ(r->get_key_value(&holder, renewed), RETCODE_OK);
    EXPECT_EQ(holder.id, 7);
}

// Each key registered, written, unregistered and taken: nothing stays alive,
// so nothing may stay allocated, however many keys went by.
class KeyStream : public Engine, public ::testing::WithParamInterface<int> {};

TEST_P(KeyStream, LeavesNoAllocationBehind) {
    DataWriter* w = writer();
    DataReader* r = reader();
    int32_t next = 0;
    const auto stream = [&](int keys) {
        for (int i = 0; i < keys; ++i) {
            const Sample s = sample(next++, 0);
            const InstanceHandle_t h = w->register_instance(&s);
            ASSERT_EQ(w->write(&s, h), RETCODE_OK);
            ASSERT_EQ(w->unregister_instance(&s, h), RETCODE_OK);
            ASSERT_EQ(drain(r).size(), 1u);
        }
    };
    stream(10);  // the tables' first buckets
    const long before = counted_allocations::live_bytes();
    stream(GetParam());
    EXPECT_LT(counted_allocations::live_bytes() - before, 1024) << "after " << GetParam() << " keys";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyStream, ::testing::Values(1000, 10000));

// The engine keeps the blocks of a burst taken, so that the same burst
// again allocates nothing for its samples, until a second of the writes'
// time goes by with less work. The write that sees that second gives
// nothing back itself: the engine's sweeper does, within a second or two,
// with the engine lock free, down to the pool's floor of a megabyte.
TEST_F(Instances, AReaderKeepsABurstsBlocksUntilASecondGoesByWithLess) {
    DataWriter* w = writer();
    DataReader* r = reader();
    constexpr int32_t burst = 150000;  // blocks of 32 bytes: some 5 MB
    const auto write_burst = [&](int32_t n, const Time_t& at) {
        for (int32_t i = 0; i < n; ++i) {
            const Sample s = sample(1, i);
            ASSERT_EQ(w->write_w_timestamp(&s, HANDLE_NIL, at), RETCODE_OK);
        }
        ASSERT_EQ(drain(r).size(), size_t(n));
    };
    write_burst(burst, {100, 0});
    const long after_burst = counted_allocations::live_bytes();
    write_burst(burst, {100, 1});
    EXPECT_LT(std::labs(counted_allocations::live_bytes() - after_burst), 64 * 1024);
    write_burst(1, {101, 0});  // the burst was in the second before: kept
    EXPECT_LT(std::labs(counted_allocations::live_bytes() - after_burst), 64 * 1024);
    const long frees_locked = counted_allocations::frees_under_engine_lock();
    write_burst(1, {102, 0});
    EXPECT_LT(counted_allocations::frees_under_engine_lock() - frees_locked, 100);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    long now = counted_allocations::live_bytes();
    while (now >= after_burst - 1024 * 1024 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = counted_allocations::live_bytes();
    }
    EXPECT_LT(now, after_burst - 1024 * 1024);  // what the loop saw
    EXPECT_LT(counted_allocations::frees_under_engine_lock() - frees_locked, 100);
}

// What the engine keeps whatever the work, once a burst is given back: a
// megabyte of blocks of the samples' size, with the allocator's overhead on
// each, and a megabyte of readers' entries; besides them a reader keeps a
// few kilobytes of its own (its instance's index of samples and the list a
// take selects).
constexpr long floors = 2560 * 1024;

// Takes up to `max` samples and returns the loan; how many it took.
int take_up_to(DataReader* r, int32_t max) {
    LoanSequence<void*> data;
    LoanSequence<SampleInfo> infos;
    if (r->take(data, infos, max, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE) != RETCODE_OK) return 0;
    const int taken = data.length();
    EXPECT_EQ(r->return_loan(data, infos), RETCODE_OK);
    return taken;
}

// The bytes live once they are below `bound`, looked at for up to 10 s.
long live_bytes_once_below(long bound) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    long now = counted_allocations::live_bytes();
    while (now >= bound && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = counted_allocations::live_bytes();
    }
    return now;
}

// What a burst on one instance left is given back though no write follows,
// down to the floors: the blocks of its samples, the chunks of the reader's
// entries, and what grew with it in the reader, the instance's index of its
// samples and the list the take selected. The engine looks at them about
// once a second and frees them with the engine lock free, so that other
// calls do not wait for it. So it is when the reader still holds a few of
// the burst's samples, which it then has as they were, and when the
// instance is forgotten as it is taken, its writer gone.
struct TakenBack {
    const char* name;
    int32_t left;  // samples not taken
    bool unregistered;
};

void PrintTo(const TakenBack& shape, std::ostream* out) { *out << shape.name; }

class BurstTakenBack : public Engine, public ::testing::WithParamInterface<TakenBack> {};

TEST_P(BurstTakenBack, AnIdleReaderGivesItBackDownToTheFloors) {
    const TakenBack shape = GetParam();
    constexpr int32_t burst = 150000;  // some 5 MB of blocks, a 2 MB index, a 1.2 MB selection
    DataWriter* w = writer();
    DataReader* r = reader();
    const long before = counted_allocations::live_bytes();
    for (int32_t i = 0; i < burst; ++i) ASSERT_EQ(write(w, 1, i), RETCODE_OK);
    if (shape.unregistered) {
        const Sample s = sample(1, 0);
        ASSERT_EQ(w->unregister_instance(&s, HANDLE_NIL), RETCODE_OK);
    }
    ASSERT_EQ(take_up_to(r, burst - shape.left), burst - shape.left);
    const long kept = counted_allocations::live_bytes();
    const long frees_locked = counted_allocations::frees_under_engine_lock();
    EXPECT_GT(kept, before + 2 * 1024 * 1024);  // kept for the next burst
    // The samples left hold their blocks and a chunk of entries.
    const long bound = before + floors + 64 * 1024 + (shape.left > 0 ? 64 * 1024 : 0);
    EXPECT_LT(live_bytes_once_below(bound), bound) << "held " << kept - before << " bytes after the burst";
    EXPECT_LT(counted_allocations::frees_under_engine_lock() - frees_locked, 100);
    const std::vector<Received> rest = drain(r);
    ASSERT_EQ(rest.size(), size_t(shape.left));
    for (int32_t i = 0; i < shape.left; ++i) EXPECT_EQ(rest[size_t(i)].data.value, burst - shape.left + i);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BurstTakenBack,
                         ::testing::Values(TakenBack{"AllTaken", 0, false}, TakenBack{"AFewLeft", 3, false},
                                           TakenBack{"InstanceForgotten", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader deleted while it holds a burst, and keeps the blocks of one
// taken before, gives all of it back by the time the delete returns, freed
// once the engine lock is released: no other call waits for it.
TEST_F(Instances, ADeletedReadersBurstIsFreedWithTheEngineLockFree) {
    DataWriter* w = writer();
    DataReader* r = reader();
    const long before = counted_allocations::live_bytes();
    for (int32_t i = 0; i < 30000; ++i) ASSERT_EQ(write(w, 1, i), RETCODE_OK);  // some 1 MB of blocks
    ASSERT_EQ(drain(r).size(), 30000u);
    for (int32_t i = 0; i < 30000; ++i) ASSERT_EQ(write(w, 1, i), RETCODE_OK);
    const long frees_locked = counted_allocations::frees_under_engine_lock();
    ASSERT_EQ(subscriber->delete_datareader(r), RETCODE_OK);
    EXPECT_LT(counted_allocations::frees_under_engine_lock() - frees_locked, 100);
    EXPECT_LT(counted_allocations::live_bytes(), before + 64 * 1024);
}

// A reader deleted while the engine gives a burst it took back (the blocks
// out of their pool, being freed): whichever comes first, everything goes,
// once, but the pool's floor.
TEST_F(Instances, AReaderDeletedWhileItsBurstIsGivenBackLeavesNothingBehind) {
    DataWriter* w = writer();
    DataReader* r = reader();
    const long before = counted_allocations::live_bytes();
    for (int32_t i = 0; i < 300000; ++i) ASSERT_EQ(write(w, 1, i), RETCODE_OK);  // some 10 MB of blocks
    ASSERT_EQ(drain(r).size(), 300000u);
    const long kept = counted_allocations::live_bytes();
    // The give-back has begun: some of the blocks are freed.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counted_allocations::live_bytes() > kept - 64 * 1024 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_EQ(subscriber->delete_datareader(r), RETCODE_OK);
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    long now = counted_allocations::live_bytes();
    while (now >= before + floors + 64 * 1024 && std::chrono::steady_clock::now() < settled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = counted_allocations::live_bytes();
    }
    EXPECT_LT(now, before + floors + 64 * 1024);  // what the loop saw
}

struct HandleOperation {
    const char* name;
    std::function<ReturnCode_t(DataWriter*, DataReader*, const Sample&, const InstanceHandle_t&)> call;
};

void PrintTo(const HandleOperation& operation, std::ostream* out) { *out << operation.name; }

const Time_t later{1, 0};
Sample holder;

const HandleOperation handle_operations[] = {
    {"write", [](DataWriter* w, DataReader*, const Sample& s, const InstanceHandle_t& h) { return w->write(&s, h); }},
    {"write_w_timestamp",
     [](DataWriter* w, DataReader*, const Sample& s, const InstanceHandle_t& h) {
         return w->write_w_timestamp(&s, h, later);
     }},
    {"dispose",
     [](DataWriter* w, DataReader*, const Sample& s, const InstanceHandle_t& h) { return w->dispose(&s, h); }},
    {"dispose_w_timestamp",
     [](DataWriter* w, DataReader*, const Sample& s, const InstanceHandle_t& h) {
         return w->dispose_w_timestamp(&s, h, later);
     }},
    {"unregister_instance",
     [](DataWriter* w, DataReader*, const Sample&, const InstanceHandle_t& h) {
         return w->unregister_instance(nullptr, h);
     }},
    {"unregister_instance_w_timestamp",
     [](DataWriter* w, DataReader*, const Sample& s, const InstanceHandle_t& h) {
         return w->unregister_instance_w_timestamp(&s, h, later);
     }},
    {"writer_get_key_value",
     [](DataWriter* w, DataReader*, const Sample&, const InstanceHandle_t& h) {
         return w->get_key_value(&holder, h);
     }},
    {"reader_get_key_value",
     [](DataWriter*, DataReader* r, const Sample&, const InstanceHandle_t& h) {
         return r->get_key_value(&holder, h);
     }},
};

// An operation given an instance handle looks at the instance it names and
// at no other, however many the writer and the reader hold.
class HandleLookup : public Engine, public ::testing::WithParamInterface<std::tuple<HandleOperation, int>> {};

// The engine's count of instances looked at, which it keeps under its lock.
uint64_t probes() {
    const engine::Guard locked;
    return engine::handle_probes;
}

TEST_P(HandleLookup, LooksAtOneInstancePerHandle) {
    const auto& [operation, count] = GetParam();
    DataWriter* w = writer();
    DataReader* r = reader();
    std::vector<InstanceHandle_t> handles;
    for (int32_t i = 0; i < count; ++i) {
        const Sample s = sample(i, 0);
        handles.push_back(w->register_instance(&s));
        ASSERT_EQ(w->write(&s, HANDLE_NIL), RETCODE_OK);
    }
    const uint64_t before = probes();
    for (int32_t i = 0; i < count; ++i) ASSERT_EQ(operation.call(w, r, sample(i, 1), handles[i]), RETCODE_OK);
    EXPECT_LE(probes() - before, uint64_t(count));
}

INSTANTIATE_TEST_SUITE_P(Operations, HandleLookup,
                         ::testing::Combine(::testing::ValuesIn(handle_operations), ::testing::Values(10, 2000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_among_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
