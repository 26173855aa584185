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
#include "engine/handles.h"
#include "engine_fixture.h"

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

// What a burst left is given back though no write follows: the engine looks
// at its pools about once a second, and frees their blocks with the engine
// lock free, so that other calls do not wait for it.
TEST_F(Instances, AnIdleReaderGivesABurstsBlocksBackWithoutAnotherWrite) {
    DataWriter* w = writer();
    DataReader* r = reader();
    const long before = counted_allocations::live_bytes();
    for (int32_t i = 0; i < 150000; ++i) ASSERT_EQ(write(w, 1, i), RETCODE_OK);  // some 5 MB of blocks
    ASSERT_EQ(drain(r).size(), 150000u);
    const long kept = counted_allocations::live_bytes();
    const long frees_locked = counted_allocations::frees_under_engine_lock();
    EXPECT_GT(kept, before + 2 * 1024 * 1024);  // kept for the next burst
    // It keeps its floor of a megabyte of blocks.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    long now = counted_allocations::live_bytes();
    while (now >= kept - 1024 * 1024 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = counted_allocations::live_bytes();
    }
    EXPECT_LT(now, kept - 1024 * 1024);  // what the loop saw
    EXPECT_LT(counted_allocations::frees_under_engine_lock() - frees_locked, 100);
}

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
    // What the engine's pools keep whatever the work: a megabyte of blocks
    // of the samples' size, with the allocator's overhead on each, and a
    // megabyte of readers' entries.
    constexpr long floor = 2560 * 1024;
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
    while (now >= before + floor + 64 * 1024 && std::chrono::steady_clock::now() < settled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = counted_allocations::live_bytes();
    }
    EXPECT_LT(now, before + floor + 64 * 1024);  // what the loop saw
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
    const uint64_t before = engine::handle_probes;
    for (int32_t i = 0; i < count; ++i) ASSERT_EQ(operation.call(w, r, sample(i, 1), handles[i]), RETCODE_OK);
    EXPECT_LE(engine::handle_probes - before, uint64_t(count));
}

INSTANTIATE_TEST_SUITE_P(Operations, HandleLookup,
                         ::testing::Combine(::testing::ValuesIn(handle_operations), ::testing::Values(10, 2000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_among_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
