// A write stores its sample once, and every reader that keeps it holds a
// reference: taken by one reader, the sample stays intact for the others,
// and its block goes back exactly once, when the last holder lets go, in
// whatever order readers take, replace, purge, return or are deleted.
#include <cstring>
#include <vector>

#include "engine/concurrency/lock.h"
#include "engine/history/stored_sample.h"
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;
using engine::StoredSample;

// The references to a lent sample, which the engine counts under its lock.
uint32_t holders_of(const void* lent) {
    const engine::Guard locked;
    return StoredSample::of(lent)->refs;
}

// A take whose loan stays out until release().
class Loan {
public:
    explicit Loan(DataReader* r) : reader_(r) {
        const ReturnCode_t rc =
            r->take(data_, infos_, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
        EXPECT_EQ(rc, RETCODE_OK);
    }
    ~Loan() { release(); }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;

    int size() const { return data_.length(); }
    const Sample& operator[](int i) { return *static_cast<const Sample*>(data_[i]); }
    const void* address(int i) { return data_[i]; }
    uint32_t holders(int i) { return holders_of(address(i)); }
    void release() {
        if (reader_ == nullptr) return;
        EXPECT_EQ(reader_->return_loan(data_, infos_), RETCODE_OK);
        reader_ = nullptr;
    }

private:
    DataReader* reader_;
    LoanSequence<void*> data_;
    LoanSequence<SampleInfo> infos_;
};

class Sharing : public Engine {
protected:
    // The blocks of samples of this type out of their pool: stored and held.
    size_t samples_out() {
        const engine::Guard locked;  // the pools are the engine's
        return engine::sample_pool(StoredSample::block_size(sizeof(Sample))).out();
    }
};

TEST_F(Sharing, ATakenSampleStaysIntactForTheOtherReadersAndGoesBackOnceAfterTheLast) {
    DataWriter* w = writer();
    DataReader* first = reader();
    DataReader* second = reader();
    DataReader* third = reader();
    const size_t before = samples_out();
    ASSERT_EQ(write(w, 1, 10), RETCODE_OK);
    ASSERT_EQ(write(w, 2, 20), RETCODE_OK);
    EXPECT_EQ(samples_out(), before + 2);  // once, for three readers

    Loan taken_first(first);
    ASSERT_EQ(taken_first.size(), 2);
    EXPECT_EQ(taken_first.holders(0), 3u);
    const void* stored = taken_first.address(0);
    // A loan is known by its address: while the first is out, the second
    // reader's take lends copies of its own.
    Loan taken_second(second);
    ASSERT_EQ(taken_second.size(), 2);
    EXPECT_NE(taken_second.address(0), stored);
    EXPECT_EQ(taken_second.holders(0), 1u);
    EXPECT_EQ(taken_first.holders(0), 2u);  // the first loan and the third reader's history
    EXPECT_EQ(samples_out(), before + 4);
    taken_first.release();
    taken_second.release();
    EXPECT_EQ(samples_out(), before + 2);
    Loan taken_third(third);  // once the loan is back, the stored bytes are lent again
    ASSERT_EQ(taken_third.size(), 2);
    EXPECT_EQ(taken_third.address(0), stored);
    EXPECT_EQ(taken_third[0].value, 10);  // intact (ASan: never given back meanwhile)
    EXPECT_EQ(taken_third[1].value, 20);
    EXPECT_EQ(taken_third.holders(1), 1u);
    taken_third.release();
    EXPECT_EQ(samples_out(), before);
}

// A read lends a copy of its own: the history may drop its sample while the
// copy is out.
TEST_F(Sharing, AReadLendsACopyThatOutlivesTheSampleItCopies) {
    DataWriter* w = writer();
    DataReader* r = reader([](DataReaderQos& q) {
        q.history.kind = KEEP_LAST_HISTORY_QOS;
        q.history.depth = 1;
    });
    const size_t before = samples_out();
    ASSERT_EQ(write(w, 1, 10), RETCODE_OK);
    LoanSequence<void*> data;
    LoanSequence<SampleInfo> infos;
    ASSERT_EQ(r->read(data, infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE),
              RETCODE_OK);
    ASSERT_EQ(write(w, 1, 11), RETCODE_OK);  // replaces the sample read
    EXPECT_EQ(static_cast<const Sample*>(data[0])->value, 10);
    EXPECT_EQ(samples_out(), before + 2);  // the copy and the newest sample
    ASSERT_EQ(r->return_loan(data, infos), RETCODE_OK);
    EXPECT_EQ(samples_out(), before + 1);
}

TEST_F(Sharing, AReplacedSampleStaysIntactWhileAnotherReaderHoldsIt) {
    DataWriter* w = writer();
    DataReader* last = reader([](DataReaderQos& q) {
        q.history.kind = KEEP_LAST_HISTORY_QOS;
        q.history.depth = 1;
    });
    DataReader* all = reader();
    const size_t before = samples_out();
    ASSERT_EQ(write(w, 1, 10), RETCODE_OK);
    Loan held(all);
    ASSERT_EQ(write(w, 1, 11), RETCODE_OK);  // `last` lets go of 10
    EXPECT_EQ(held.holders(0), 1u);
    EXPECT_EQ(held[0].value, 10);
    held.release();
    EXPECT_EQ(samples_out(), before + 1);
    EXPECT_EQ(values_of(drain(last)), std::vector<int32_t>{11});
    EXPECT_EQ(values_of(drain(all)), std::vector<int32_t>{11});
    EXPECT_EQ(samples_out(), before);
}

// An instance whose writer left is forgotten by a reader once it has taken
// its samples; another reader's loan of them is untouched.
TEST_F(Sharing, APurgedInstancesSamplesStayIntactInAnotherReadersLoan) {
    DataWriter* w = writer([](DataWriterQos& q) { q.writer_data_lifecycle.autodispose_unregistered_instances = false; });
    DataReader* first = reader();
    DataReader* second = reader();
    const size_t before = samples_out();
    const Sample s = sample(1, 10);
    ASSERT_EQ(w->write(&s, HANDLE_NIL), RETCODE_OK);
    ASSERT_EQ(w->unregister_instance(&s, HANDLE_NIL), RETCODE_OK);
    Loan held(first);
    ASSERT_EQ(held.size(), 1);  // the sample; its unregistration marks it
    const auto got = drain(second);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(second->lookup_instance(&s), HANDLE_NIL);  // purged
    EXPECT_EQ(held[0].value, 10);
    EXPECT_EQ(held.holders(0), 1u);
    held.release();
    EXPECT_EQ(samples_out(), before);
}

// A reader deleted with samples in its history lets go of them once the
// engine lock is released; the readers still holding them keep them.
TEST_F(Sharing, AReaderDeletedLeavesTheSamplesOthersHoldIntact) {
    DataWriter* w = writer();
    DataReader* gone = reader();
    DataReader* kept = reader();
    const size_t before = samples_out();
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(write(w, 1, i), RETCODE_OK);  // several slices of references
    Loan held(kept);
    ASSERT_EQ(held.size(), 1000);
    ASSERT_EQ(subscriber->delete_datareader(gone), RETCODE_OK);
    for (int i = 0; i < held.size(); ++i) {
        ASSERT_EQ(held[i].value, i);
        ASSERT_EQ(held.holders(i), 1u);
    }
    held.release();
    EXPECT_EQ(samples_out(), before);
}

// A durable writer keeps its samples for readers that match later, shared
// with those that took them already.
TEST_F(Sharing, ALateReaderSharesTheWritersDurableSamples) {
    const auto durable = [](auto& q) {
        q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS;
        q.reliability.kind = RELIABLE_RELIABILITY_QOS;
    };
    DataWriter* w = writer([&](DataWriterQos& q) {
        durable(q);
        q.history.kind = KEEP_LAST_HISTORY_QOS;
        q.history.depth = 2;
    });
    DataReader* early = reader(durable);
    const size_t before = samples_out();
    for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(write(w, 1, i), RETCODE_OK);
    EXPECT_EQ(samples_out(), before + 3);  // the writer keeps two, the reader three
    Loan taken_early(early);
    ASSERT_EQ(taken_early.size(), 3);
    const void* kept = taken_early.address(1);
    EXPECT_EQ(holders_of(kept), 2u);  // the writer's history and the loan
    taken_early.release();
    DataReader* late = reader(durable);
    Loan taken_late(late);
    ASSERT_EQ(taken_late.size(), 2);
    EXPECT_EQ(taken_late.address(0), kept);
    EXPECT_EQ(taken_late.holders(0), 2u);  // the writer's history and the late loan
    EXPECT_EQ(taken_late[1].value, 2);
    taken_late.release();
    EXPECT_EQ(samples_out(), before + 2);
    ASSERT_EQ(publisher->delete_datawriter(w), RETCODE_OK);
    EXPECT_EQ(samples_out(), before + 2);  // both readers now hold what the writer's delete showed
}

// Many instances, the latest sample of each kept, and one instance never
// written again: the holes its neighbours leave pile up behind it until the
// reader's queue closes them up. Every reader ends with each instance's
// latest value, in the order they arrived.
TEST_F(Sharing, KeepLastOverManyInstancesKeepsEachLatestSampleAsHolesCloseUp) {
    DataWriter* w = writer();
    DataReader* last = reader([](DataReaderQos& q) {
        q.history.kind = KEEP_LAST_HISTORY_QOS;
        q.history.depth = 1;
    });
    DataReader* read_along = reader([](DataReaderQos& q) {
        q.history.kind = KEEP_LAST_HISTORY_QOS;
        q.history.depth = 2;
    });
    constexpr int32_t keys = 50;
    ASSERT_EQ(write(w, 0, -1), RETCODE_OK);  // stays first
    for (int32_t round = 0; round < 200; ++round)
        for (int32_t k = 1; k < keys; ++k) ASSERT_EQ(write(w, k, round * keys + k), RETCODE_OK);
    ASSERT_EQ(drain(read_along, false).size(), size_t(2 * (keys - 1) + 1));  // read, not taken
    for (int32_t k = 1; k < keys; ++k) ASSERT_EQ(write(w, k, 200 * keys + k), RETCODE_OK);
    std::vector<int32_t> expected{-1};
    for (int32_t k = 1; k < keys; ++k) expected.push_back(200 * keys + k);
    EXPECT_EQ(values_of(drain(last)), expected);
    std::vector<int32_t> two_each{-1};
    for (int32_t k = 1; k < keys; ++k) two_each.push_back(199 * keys + k);
    for (int32_t k = 1; k < keys; ++k) two_each.push_back(200 * keys + k);
    EXPECT_EQ(values_of(drain(read_along)), two_each);
}

}  // namespace
