// Writes made from inside a callback: their listener calls wait in the queue
// of the run that made the callback, so that queue holds one call per write
// until the callback returns. Its growth must cost what a vector's does:
// a few reallocations over the whole burst, not one per write, each moving
// every call queued so far.
#include <cmath>

#include "counted_allocations.h"
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

struct Counting final : DataReaderListener {
    void on_data_available(DataReader*) override { ++heard; }
    long heard = 0;
};

// On each request, writes `burst` samples with `onward`, and counts the
// allocations those writes made.
struct Relay final : DataReaderListener {
    void on_data_available(DataReader*) override {
        const long before = counted_allocations::allocations();
        for (int32_t i = 0; i < burst; ++i) {
            const Sample s = sample(1, i);
            EXPECT_EQ(onward->write(&s, HANDLE_NIL), RETCODE_OK);
        }
        allocated = counted_allocations::allocations() - before;
    }
    DataWriter* onward = nullptr;
    int32_t burst = 0;
    long allocated = 0;
};

class CallbackWrites : public Engine, public ::testing::WithParamInterface<int32_t> {};

// The relayed topic's reader keeps one sample and hears every write, so a
// write outside a callback allocates nothing once its blocks are pooled: the
// same burst made from inside a callback may allocate only for the queue's
// growth, which doubles.
TEST_P(CallbackWrites, ABurstFromOneCallbackAllocatesLogarithmicallyMoreThanOutside) {
    const int32_t burst = GetParam();
    auto* hearing = new Counting;
    reader([](DataReaderQos& q) { q.history.kind = KEEP_LAST_HISTORY_QOS; }, hearing, DATA_AVAILABLE_STATUS);
    DataWriter* onward = writer();
    auto* relay = new Relay;
    relay->onward = onward;
    relay->burst = burst;
    Topic* requests = participant->create_topic("Requests", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
    subscriber->create_datareader(requests, DATAREADER_QOS_DEFAULT, relay, DATA_AVAILABLE_STATUS);
    DataWriter* requester = publisher->create_datawriter(requests, DATAWRITER_QOS_DEFAULT, nullptr, 0);

    const auto outside = [&] {
        const long before = counted_allocations::allocations();
        for (int32_t i = 0; i < burst; ++i) EXPECT_EQ(write(onward, 1, i), RETCODE_OK);
        return counted_allocations::allocations() - before;
    };
    outside();  // the engine's lasting allocations, and the sample blocks pooled
    const long alone = outside();
    ASSERT_EQ(write(requester, 1, 0), RETCODE_OK);
    EXPECT_EQ(hearing->heard, 3L * burst);  // each write heard once, the relayed ones after the relay returned

    // The queue's doublings, and a few blocks besides.
    const long growths = static_cast<long>(std::ceil(std::log2(burst)));
    EXPECT_LE(relay->allocated - alone, growths + 4) << relay->allocated << " allocations inside, " << alone << " outside";
}

INSTANTIATE_TEST_SUITE_P(Bursts, CallbackWrites, ::testing::Values(1000, 10000));

}  // namespace
