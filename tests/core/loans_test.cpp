// Loans: lent values live until their loan comes back, in any order; only
// this reader's loans come back, each once; a reader with loans out is not deleted.
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

class Loans : public Engine {
protected:
    void SetUp() override {
        Engine::SetUp();
        w = writer();
        r = reader();
    }
    // Takes at most one sample, in any state, from r into the two sequences. Three calls after
    // three writes therefore make three separate loans, each holding one sample, and each can be
    // returned on its own.
    ReturnCode_t take_one(LoanSequence<void*>& data, LoanSequence<SampleInfo>& infos) {
        return r->take(data, infos, 1, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
    }
    // Views the i-th lent pointer as a Sample and reads its value field. This only makes sense
    // while that loan is still out, and the tests use it to show that a lent value stays intact
    // after other loans come back.
    static int32_t value_at(LoanSequence<void*>& data, int i) { return static_cast<Sample*>(data[i])->value; }

    DataWriter* w = nullptr;
    DataReader* r = nullptr;
};

TEST_F(Loans, LoansReturnedOutOfOrderReleaseExactlyTheirValues) {
    // Keys 1 to 3 each carry their key as the value, so a loan's value tells which take made it.
    for (int v = 1; v <= 3; ++v) ASSERT_EQ(write(w, v, v), RETCODE_OK);
    LoanSequence<void*> d1, d2, d3;
    LoanSequence<SampleInfo> i1, i2, i3;
    ASSERT_EQ(take_one(d1, i1), RETCODE_OK);
    ASSERT_EQ(take_one(d2, i2), RETCODE_OK);
    ASSERT_EQ(take_one(d3, i3), RETCODE_OK);
    // The middle loan goes back first, so returns do not have to follow the order of the takes.
    // The checks after it show that the other two loans still read 1 and 3.
    ASSERT_EQ(r->return_loan(d2, i2), RETCODE_OK);
    EXPECT_EQ(value_at(d1, 0), 1);  // still lent
    EXPECT_EQ(value_at(d3, 0), 3);
    ASSERT_EQ(r->return_loan(d3, i3), RETCODE_OK);
    EXPECT_EQ(value_at(d1, 0), 1);
    ASSERT_EQ(r->return_loan(d1, i1), RETCODE_OK);
    EXPECT_EQ(r->return_loan(d1, i1), RETCODE_PRECONDITION_NOT_MET);  // already back
}

TEST_F(Loans, ALentValueSurvivesTheHistoryMovingOn) {
    // This second reader keeps only the latest sample per instance. The test later expects its
    // history to hold just the newer value.
    DataReader* last = reader([](DataReaderQos& q) { q.history.kind = KEEP_LAST_HISTORY_QOS; });
    ASSERT_EQ(write(w, 1, 1), RETCODE_OK);
    LoanSequence<void*> data;
    LoanSequence<SampleInfo> infos;
    // read lends the sample without removing it from the history, so the later write is what
    // pushes it out.
    ASSERT_EQ(last->read(data, infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE),
              RETCODE_OK);
    ASSERT_EQ(write(w, 1, 2), RETCODE_OK);  // replaces the sample lent by the read
    EXPECT_EQ(value_at(data, 0), 1);
    // drain empties what the history now holds, which is only the value 2, while the loan from
    // read still shows 1.
    EXPECT_EQ(values_of(drain(last)), std::vector<int32_t>{2});
    ASSERT_EQ(last->return_loan(data, infos), RETCODE_OK);
}

TEST_F(Loans, OnlyTheReadersOwnLoansComeBack) {
    DataReader* other = reader();
    ASSERT_EQ(write(w, 1, 1), RETCODE_OK);
    ASSERT_EQ(write(w, 2, 2), RETCODE_OK);
    LoanSequence<void*> mine, theirs;
    LoanSequence<SampleInfo> mine_info, their_info;
    ASSERT_EQ(take_one(mine, mine_info), RETCODE_OK);
    ASSERT_EQ(other->take(theirs, their_info, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE,
                          ANY_INSTANCE_STATE),
              RETCODE_OK);
    // r refuses a loan that other made, with PRECONDITION_NOT_MET, and other's loan stays out
    // until other returns it.
    EXPECT_EQ(r->return_loan(theirs, their_info), RETCODE_PRECONDITION_NOT_MET);
    LoanSequence<void*> mixed;  // one of mine, one not: nothing is released
    mixed.length(2);
    mixed[0] = mine[0];
    mixed[1] = theirs[0];
    // A return is all or nothing. One foreign element fails the whole call, and mine[0] must still
    // be lent afterwards, as the later value_at check and the successful return of mine confirm.
    EXPECT_EQ(r->return_loan(mixed, mine_info), RETCODE_PRECONDITION_NOT_MET);
    mixed[1] = mine[0];  // one of mine twice: nothing is released either
    EXPECT_EQ(r->return_loan(mixed, mine_info), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(value_at(mine, 0), 1);
    EXPECT_EQ(r->return_loan(mine, mine_info), RETCODE_OK);
    EXPECT_EQ(other->return_loan(theirs, their_info), RETCODE_OK);
    LoanSequence<void*> empty;
    // An empty data sequence returns nothing and succeeds, even though the infos sequence passed
    // with it has already come back.
    EXPECT_EQ(r->return_loan(empty, mine_info), RETCODE_OK);
}

// Two readers that took the same sample each hold a loan of it, however the
// engine stores it; neither reader takes back the other's loan.
TEST_F(Loans, ALoanOfASampleTwoReadersTookGoesBackOnlyToTheReaderThatLentIt) {
    DataReader* other = reader();
    ASSERT_EQ(write(w, 1, 1), RETCODE_OK);
    LoanSequence<void*> mine, theirs;
    LoanSequence<SampleInfo> mine_info, their_info;
    ASSERT_EQ(take_one(mine, mine_info), RETCODE_OK);
    // other takes the same single sample, so each reader holds a loan of key 1.
    ASSERT_EQ(other->take(theirs, their_info, 1, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE), RETCODE_OK);
    EXPECT_EQ(other->return_loan(mine, mine_info), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(r->return_loan(theirs, their_info), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(value_at(mine, 0), 1);
    EXPECT_EQ(value_at(theirs, 0), 1);
    EXPECT_EQ(other->return_loan(theirs, their_info), RETCODE_OK);
    EXPECT_EQ(r->return_loan(mine, mine_info), RETCODE_OK);
    // Both deletions succeed once both loans are back, so neither reader is left counting a loan.
    EXPECT_EQ(subscriber->delete_datareader(other), RETCODE_OK);
    EXPECT_EQ(subscriber->delete_datareader(r), RETCODE_OK);
}

TEST_F(Loans, AReaderWithLoansOutIsNotDeleted) {
    ASSERT_EQ(write(w, 1, 1), RETCODE_OK);
    LoanSequence<void*> data;
    LoanSequence<SampleInfo> infos;
    ASSERT_EQ(take_one(data, infos), RETCODE_OK);
    DataReader* doomed = r;
    // On success delete_datareader sets the pointer to null, as the matching tests show. Because
    // doomed still equals r here, the refused call left it untouched.
    EXPECT_EQ(subscriber->delete_datareader(doomed), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(doomed, r);
    // Deleting everything under the subscriber, or under the whole participant, is refused while r
    // has a loan out.
    EXPECT_EQ(subscriber->delete_contained_entities(), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(participant->delete_contained_entities(), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_EQ(r->get_topicdescription(), topic);  // nothing was deleted
    ASSERT_EQ(r->return_loan(data, infos), RETCODE_OK);
    EXPECT_EQ(subscriber->delete_datareader(doomed), RETCODE_OK);
}

TEST_F(Loans, TakeFillsBothLoansAndNoDataEmptiesThem) {
    ASSERT_EQ(write(w, 1, 5), RETCODE_OK);
    LoanSequence<void*> data;
    LoanSequence<SampleInfo> infos;
    // The length set here is not kept: take sets the sequence to the one sample it lends.
    data.length(3);
    ASSERT_EQ(r->take(data, infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE),
              RETCODE_OK);
    EXPECT_EQ(data.length(), 1);
    EXPECT_EQ(infos.length(), 1);
    EXPECT_EQ(infos[0].instance_state, ALIVE_INSTANCE_STATE);
    ASSERT_EQ(r->return_loan(data, infos), RETCODE_OK);
    // After the return, r has no samples left. take reports NO_DATA and sets data's length to 0.
    EXPECT_EQ(r->take(data, infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE),
              RETCODE_NO_DATA);
    EXPECT_EQ(data.length(), 0);
    // Passing one sequence as both data and infos is refused with BAD_PARAMETER.
    EXPECT_EQ(r->take(data, data, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE),
              RETCODE_BAD_PARAMETER);
}

}  // namespace

namespace {

// A reader that meets a durable writer again (its partition moved away and
// back) is given the writer's history again, and may then hold one stored
// sample twice: a take of both lends it once and a copy once, and both come
// back.
TEST_F(Loans, ASampleHeldTwiceByOneReaderIsLentOnceAndCopiedOnce) {
    // One generic lambda serves both the writer QoS and the reader QoS. TRANSIENT_LOCAL with
    // RELIABLE lets the writer keep its sample and send it again when a reader matches anew.
    const auto durable = [](auto& q) {
        q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS;
        q.reliability.kind = RELIABLE_RELIABILITY_QOS;
    };
    DataWriter* kept = writer(durable);
    DataReader* again = reader(durable);
    ASSERT_EQ(write(kept, 7, 70), RETCODE_OK);
    SubscriberQos moved;
    ASSERT_EQ(subscriber->get_qos(moved), RETCODE_OK);
    // Moving the subscriber away unmatches `again`, and clearing the name matches it again. On the
    // rematch the durable writer replays its history, so the reader ends up holding value 70
    // twice.
    moved.partition.name = {"elsewhere"};
    ASSERT_EQ(subscriber->set_qos(moved), RETCODE_OK);
    moved.partition.name.clear();
    ASSERT_EQ(subscriber->set_qos(moved), RETCODE_OK);
    LoanSequence<void*> data;
    LoanSequence<SampleInfo> infos;
    ASSERT_EQ(again->take(data, infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE),
              RETCODE_OK);
    std::vector<const void*> values;
    // Entries without valid data, such as instance state changes left by the unmatch, are skipped.
    for (int i = 0; i < data.length(); ++i)
        if (infos[i].valid_data) values.push_back(data[i]);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NE(values[0], values[1]);
    EXPECT_EQ(static_cast<const Sample*>(values[0])->value, 70);
    EXPECT_EQ(static_cast<const Sample*>(values[1])->value, 70);
    // One return_loan gives back both entries: the lent one and the copied one.
    EXPECT_EQ(again->return_loan(data, infos), RETCODE_OK);
}

}  // namespace
