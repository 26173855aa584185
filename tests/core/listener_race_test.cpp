// A writer thread's on_data_available, queued under the engine lock and made
// once the lock is released, races another thread's set_listener on the
// reader: whichever listener is installed when the call is made hears of
// the data.
#include <atomic>
#include <thread>

#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

struct TakingEar : DataReaderListener {
    explicit TakingEar(std::atomic<int>& t) : taken(t) {}
    void on_data_available(DataReader* r) override { taken += int(drain(r).size()); }
    std::atomic<int>& taken;
};

using ListenerRace = Engine;

// The reader keeps one sample and holds its reliable writer back while it
// is full, so one lost event would stall the writer until it times out.
TEST_F(ListenerRace, EveryWriteIsHeardWhileTheListenerIsReplacedOnAnotherThread) {
    constexpr int writes = 20000;
    std::atomic<int> taken{0};
    DataReader* r = reader(
        [](DataReaderQos& q) {
            q.reliability.kind = RELIABLE_RELIABILITY_QOS;
            q.resource_limits.max_samples = 1;
        },
        new TakingEar(taken), DATA_AVAILABLE_STATUS);
    DataWriter* w = writer([](DataWriterQos& q) { q.reliability.max_blocking_time = {10, 0}; });
    std::atomic<bool> done{false};
    std::thread replacer([&] {
        while (!done) ASSERT_EQ(r->set_listener(new TakingEar(taken), DATA_AVAILABLE_STATUS), RETCODE_OK);
    });
    ReturnCode_t rc = RETCODE_OK;
    int written = 0;
    while (rc == RETCODE_OK && written < writes) rc = write(w, 1, written++);
    done = true;
    replacer.join();
    EXPECT_EQ(rc, RETCODE_OK) << "after " << written << " writes";
    EXPECT_EQ(taken.load(), writes);
}

}  // namespace
