// Out of memory inside an engine operation: for each operation, the first
// allocation inside it fails, then the second, and so on until it runs
// without a failure. A failed operation leaves the engine as it was (same
// fingerprint, no callback), can be retried, and every entity can still be
// deleted with nothing left allocated; the retried operation has exactly
// its usual effect on what the readers hold.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "allocation_cases.h"
#include "allocation_scene.h"
#include "support/failing_allocations.h"

namespace sweep {
namespace {

using namespace ZORVEX;

DomainParticipantFactory* factory() { return DomainParticipantFactory::get_instance(); }

// One attempt on a fresh scene, the operation's n-th allocation failing (n
// of -1: none). Answers whether the operation got as far as that allocation.
bool attempt(const Case& c, long n) {
    const long blocks = failing_allocations::live_blocks();
    const bool reached = operate_failing(c, n);
    if (n >= 0) {
        EXPECT_EQ(failing_allocations::live_blocks(), blocks) << "allocation " << n;
    }
    return reached;
}

class AllocationSweep : public ::testing::TestWithParam<Case> {};

TEST_P(AllocationSweep, AFailedOperationLeavesTheEngineAsItWas) {
    attempt(GetParam(), -1);  // the engine's lasting allocations are made once
    // Deletes that release only a few entities keep them in place and
    // allocate nothing: the first attempt then finds no allocation to fail.
    long n = 0;
    while (attempt(GetParam(), n) && !HasFailure()) ++n;
}

// The sweep above stops at the first attempt whose allocation never came:
// it sees the operations' allocations only if the failure really happens.
TEST(AllocationSweep, FailsTheAllocationAskedFor) {
    failing_allocations::fail_after(1);
    auto first = std::make_unique<int>(1);
    EXPECT_THROW(std::make_unique<int>(2), std::bad_alloc);
    EXPECT_FALSE(failing_allocations::failure_pending());
    failing_allocations::fail_after(-1);
    EXPECT_EQ(*first, 1);
}

// A write made inside a callback queues its listener calls behind that
// callback, in the queue of the run that made it, and makes its room there.
// Each of its allocations failing in turn: the write throws before it
// changes anything (no sample delivered, no call queued), the callback goes
// on, and the write that finally succeeds is delivered and heard once.
struct Counting final : DataReaderListener {
    void on_data_available(DataReader*) override { ++heard; }
    int heard = 0;
};

struct ForwardingUnderFailures final : DataReaderListener {
    ForwardingUnderFailures(DataWriter* w, bool fail) : onward(w), failing(fail) {}
    void on_data_available(DataReader*) override {
        const Sample forwarded{{2, {0, 0, 0, 0}}, 7};
        for (long n = failing ? 0 : -1;; ++n) {
            failing_allocations::fail_after(n);
            try {
                const ReturnCode_t rc = onward->write(&forwarded, HANDLE_NIL);
                EXPECT_TRUE(n < 0 || failing_allocations::failure_pending()) << "a failed allocation went unreported";
                failing_allocations::fail_after(-1);
                EXPECT_EQ(rc, RETCODE_OK);
                return;
            } catch (const std::bad_alloc&) {
                failing_allocations::fail_after(-1);
                ++failures;
            }
        }
    }
    DataWriter* onward;
    const bool failing;
    long failures = 0;
};

// A request whose reader forwards it to four hearing readers; answers the
// failures the forwarding write met.
long forward_a_request(bool failing) {
    DomainParticipant* p = factory()->create_participant(99, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
    const TypeDescriptor type = ZORVEX_KEYED_TYPE(Sample, key);
    EXPECT_EQ(p->register_type("Sample", &type), RETCODE_OK);
    Topic* requests = p->create_topic("Requests", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
    Topic* replies = p->create_topic("Replies", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
    Publisher* pub = p->create_publisher(PUBLISHER_QOS_DEFAULT, nullptr, 0);
    Subscriber* sub = p->create_subscriber(SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
    // Listeners enough that the forwarded write needs more room than the
    // queue holds in place.
    std::vector<Counting*> counting;
    std::vector<DataReader*> hearing;
    for (int i = 0; i < 4; ++i) {
        counting.push_back(new Counting);
        hearing.push_back(
            sub->create_datareader(replies, DATAREADER_QOS_DEFAULT, counting.back(), DATA_AVAILABLE_STATUS));
    }
    auto* forwarding =
        new ForwardingUnderFailures(pub->create_datawriter(replies, DATAWRITER_QOS_DEFAULT, nullptr, 0), failing);
    sub->create_datareader(requests, DATAREADER_QOS_DEFAULT, forwarding, DATA_AVAILABLE_STATUS);
    DataWriter* w = pub->create_datawriter(requests, DATAWRITER_QOS_DEFAULT, nullptr, 0);

    const Sample request{{1, {0, 0, 0, 0}}, 1};
    EXPECT_EQ(w->write(&request, HANDLE_NIL), RETCODE_OK);
    const long failures = forwarding->failures;
    for (size_t i = 0; i < hearing.size(); ++i) {
        EXPECT_EQ(counting[i]->heard, 1) << "reader " << i;
        LoanSequence<void*> data;
        LoanSequence<SampleInfo> infos;
        EXPECT_EQ(hearing[i]->take(data, infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE,
                                   ANY_INSTANCE_STATE),
                  RETCODE_OK);
        EXPECT_EQ(data.length(), 1) << "reader " << i;
        EXPECT_EQ(hearing[i]->return_loan(data, infos), RETCODE_OK);
    }
    EXPECT_EQ(p->delete_contained_entities(), RETCODE_OK);
    EXPECT_EQ(factory()->delete_participant(p), RETCODE_OK);
    return failures;
}

TEST(AllocationSweep, AWriteInsideACallbackFailsWholeAtEachAllocation) {
    EXPECT_EQ(forward_a_request(false), 0);  // the engine's lasting allocations are made once
    const long blocks = failing_allocations::live_blocks();
    EXPECT_GT(forward_a_request(true), 0);
    EXPECT_EQ(failing_allocations::live_blocks(), blocks);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, AllocationSweep, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sweep
