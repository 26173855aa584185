// Readers end to end on the stand-in core, through the C functions: made,
// found, listed and deleted; samples read and taken with their states and
// values; the next-sample operations; loans given back in any order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using Readers = Engine;

// Lookup goes by the topic name behind c_description, so the reader answers to "Readings". A name
// no reader uses gives null rather than an error code.
TEST_F(Readers, AreCreatedFoundAndDeletedByTheirSubscriber) {
  // No listener and an empty status mask, so get_listener below answers null.
  DDS_DataReader* r = DDS_Subscriber_create_datareader(c_subscriber, c_description, nullptr, nullptr, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(DDS_Subscriber_lookup_datareader(c_subscriber, "Readings"), r);
  EXPECT_EQ(DDS_Subscriber_lookup_datareader(c_subscriber, "Other"), nullptr);
  EXPECT_EQ(DDS_DataReader_get_topicdescription(r), c_description);
  EXPECT_EQ(DDS_DataReader_get_subscriber(r), c_subscriber);
  EXPECT_EQ(DDS_Subscriber_get_participant(c_subscriber), c_participant);
  EXPECT_EQ(DDS_DataReader_get_listener(r), nullptr);  // a null record still has a bridge, which answers null

  // The copy shows that delete takes the handle by value: r itself is unchanged. The same deleted
  // handle is then used for the second delete.
  DDS_DataReader* kept = r;
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_OK);
  EXPECT_EQ(r, kept);
  EXPECT_EQ(DDS_Subscriber_lookup_datareader(c_subscriber, "Readings"), nullptr);
  // Deleting a handle that was already deleted is refused with PRECONDITION_NOT_MET, not OK.
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_PRECONDITION_NOT_MET);

  // Two readers on the same topic. delete_contained_entities removes both, so the name lookup
  // afterwards finds none.
  c_reader();
  c_reader();
  EXPECT_EQ(DDS_Subscriber_delete_contained_entities(c_subscriber), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Subscriber_lookup_datareader(c_subscriber, "Readings"), nullptr);
}

// A reader with dependents cannot be deleted. An outstanding loan from read, or a read condition,
// each on its own makes delete_datareader return PRECONDITION_NOT_MET.
TEST_F(Readers, ThatHoldALoanOrAConditionAreNotDeleted) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  // The helper's arguments are the key id, then the value: instance 1 gets value 10.
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  Loan loan;
  // With max_samples 1 and every mask, the one sample is lent into loan.data and loan.infos. It
  // stays lent until return_loan.
  ASSERT_EQ(DDS_DataReader_read(r, loan.data, loan.infos, 1, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  // The delete is refused while the loan is out, and the reader stays usable for the return just
  // after.
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_PRECONDITION_NOT_MET);
  ASSERT_EQ(DDS_DataReader_return_loan(r, loan.data, loan.infos), DDS_RETCODE_OK);

  // A read condition is the second kind of dependent. Once it exists, deleting the reader is
  // refused again, even with no loan out.
  DDS_ReadCondition* c = DDS_DataReader_create_readcondition(r, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                                             DDS_ANY_INSTANCE_STATE);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_PRECONDITION_NOT_MET);
  // delete_contained_entities removes the reader's read conditions, which is what lets the final
  // delete succeed. Deleting c afterwards finds nothing to delete.
  EXPECT_EQ(DDS_DataReader_delete_contained_entities(r), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReader_delete_readcondition(r, c), DDS_RETCODE_PRECONDITION_NOT_MET);  // already gone
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_OK);
}

// get_datareaders keeps only readers with samples in the requested states. It replaces the
// sequence's contents rather than appending to them.
TEST_F(Readers, GetDatareadersReplacesTheSequenceWithTheReadersHoldingSamples) {
  // A second topic with the same type gives a reader that the writer on "Readings" never feeds.
  ZORVEX::Topic* other = participant->create_topic("Others", "Sample", ZORVEX::TOPIC_QOS_DEFAULT, nullptr, 0);
  // This reader is on "Others", so it receives nothing from the writer below and must be left out
  // of the result.
  DDS_DataReader* quiet = DDS_Subscriber_create_datareader(
      c_subscriber, c_handle_of<DDS_TopicDescription>(static_cast<ZORVEX::TopicDescription*>(other)), nullptr,
      nullptr, 0);
  DDS_DataReader* busy = c_reader();
  ZORVEX::DataWriter* w = keep_all_writer();
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);

  // The sequence is created with size 3 so the test can see the call replace its contents:
  // afterwards only one element remains.
  DDS_DataReaderSequence* readers = DDS_DataReaderSequence_create_with_size(3);
  // NOT_READ matches busy, which holds the unread sample 10; quiet holds nothing.
  EXPECT_EQ(DDS_Subscriber_get_datareaders(c_subscriber, readers, DDS_NOT_READ_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                           DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  // The sequence is viewed as a std::vector<void*> so its contents compare with the expected list
  // in one step.
  EXPECT_EQ(static_cast<std::vector<void*>&>(*readers), std::vector<void*>{busy});
  // No sample has been read yet, so the READ mask selects no reader. The call still returns OK,
  // with an empty sequence rather than NO_DATA.
  EXPECT_EQ(DDS_Subscriber_get_datareaders(c_subscriber, readers, DDS_READ_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                           DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReaderSequence_size(readers), 0u);
  // The sequence belongs to the caller and is destroyed here.
  DDS_DataReaderSequence_destroy(readers);
  (void)quiet;
}

// Take lends every sample with its info, in write order across instances. It removes them from the
// reader, so a second take returns NO_DATA.
TEST_F(Readers, TakeHandsTheCallerEverySampleWithItsInformationAndRemovesIt) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  EXPECT_EQ(write(w, 2, 20), ZORVEX::RETCODE_OK);
  // A second sample for instance 1 means two samples share one instance handle, which is checked
  // below.
  EXPECT_EQ(write(w, 1, 11), ZORVEX::RETCODE_OK);

  Loan loan;
  // Only the delivered entries stay: after take the info length must be exactly 3, not the 10 set
  // here.
  DDS_SampleInfoSequence_resize(loan.infos, 10);  // held before: only the delivered ones stay
  // DDS_LENGTH_UNLIMITED takes all three samples in one call.
  ASSERT_EQ(DDS_DataReader_take(r, loan.data, loan.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  ASSERT_EQ(loan.size(), 3u);
  ASSERT_EQ(DDS_SampleSequence_size(loan.data), 3u);
  // Order is write order, 10, 20, 11, even though 10 and 11 belong to instance 1 and 20 to
  // instance 2.
  EXPECT_EQ(loan.values(), (std::vector<int32_t>{10, 20, 11}));
  EXPECT_EQ(loan.value(1).id, 2);
  // On this first access each sample is not read, its instance is new in view and alive, and the
  // data and both handles are valid.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loan.info(i).sample_state, DDS_NOT_READ_SAMPLE_STATE);
    EXPECT_EQ(loan.info(i).view_state, DDS_NEW_VIEW_STATE);
    EXPECT_EQ(loan.info(i).instance_state, DDS_ALIVE_INSTANCE_STATE);
    EXPECT_EQ(loan.info(i).valid_data, 1);
    EXPECT_EQ(loan.info(i).instance_handle.valid, 1);
    EXPECT_EQ(loan.info(i).publication_handle.valid, 1);
  }
  // Samples of one instance share its handle; another instance has its own.
  EXPECT_EQ(std::memcmp(&loan.info(0).instance_handle, &loan.info(2).instance_handle, sizeof(DDS_InstanceHandle_t)),
            0);
  EXPECT_NE(std::memcmp(&loan.info(0).instance_handle, &loan.info(1).instance_handle, sizeof(DDS_InstanceHandle_t)),
            0);
  // Returning the loan empties loan.data, as the size check after it confirms.
  ASSERT_EQ(DDS_DataReader_return_loan(r, loan.data, loan.infos), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_SampleSequence_size(loan.data), 0u);

  // Taken: nothing is left, and both sequences say so.
  EXPECT_EQ(DDS_DataReader_take(r, loan.data, loan.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_NO_DATA);
  // Even on NO_DATA, both sequences are set to length zero.
  EXPECT_EQ(loan.size(), 0u);
  EXPECT_EQ(DDS_SampleSequence_size(loan.data), 0u);
}

// Read leaves samples in place but marks them READ. View state turns NOT_NEW once an instance has
// been read, and the instance state masks separate disposed from alive.
TEST_F(Readers, ReadMarksSamplesReadAndTheMasksSelectByState) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  EXPECT_EQ(write(w, 2, 20), ZORVEX::RETCODE_OK);

  {
    Loan first;
    // max_samples 1 reads only the first sample, 10, and leaves 20 unread.
    ASSERT_EQ(DDS_DataReader_read(r, first.data, first.infos, 1, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                  DDS_ANY_INSTANCE_STATE),
              DDS_RETCODE_OK);
    EXPECT_EQ(first.values(), std::vector<int32_t>{10});  // max_samples 1
    ASSERT_EQ(DDS_DataReader_return_loan(r, first.data, first.infos), DDS_RETCODE_OK);
  }
  {
    Loan unread;
    // NOT_READ now excludes 10, so only 20 comes back, and this read marks it read too.
    ASSERT_EQ(DDS_DataReader_read(r, unread.data, unread.infos, DDS_LENGTH_UNLIMITED, DDS_NOT_READ_SAMPLE_STATE,
                                  DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
              DDS_RETCODE_OK);
    EXPECT_EQ(unread.values(), std::vector<int32_t>{20});
    ASSERT_EQ(DDS_DataReader_return_loan(r, unread.data, unread.infos), DDS_RETCODE_OK);
  }
  EXPECT_EQ(write(w, 1, 11), ZORVEX::RETCODE_OK);  // instance 1 was seen: its new sample is not new in view
  {
    Loan seen;
    // Both instances have been read, so both are NOT_NEW in view. All three samples match,
    // whatever their sample state.
    ASSERT_EQ(DDS_DataReader_read(r, seen.data, seen.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                  DDS_NOT_NEW_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
              DDS_RETCODE_OK);
    EXPECT_EQ(seen.values(), (std::vector<int32_t>{10, 20, 11}));
    // Sample 10 was read earlier and sample 11 is fresh, so 11 is NOT_READ. Its view state is
    // still NOT_NEW because instance 1 was already seen.
    EXPECT_EQ(seen.info(0).sample_state, DDS_READ_SAMPLE_STATE);
    EXPECT_EQ(seen.info(2).sample_state, DDS_NOT_READ_SAMPLE_STATE);
    EXPECT_EQ(seen.info(2).view_state, DDS_NOT_NEW_VIEW_STATE);
    ASSERT_EQ(DDS_DataReader_return_loan(r, seen.data, seen.infos), DDS_RETCODE_OK);
  }
  // Disposing instance 2 changes its instance state and adds an entry with no valid data.
  EXPECT_EQ(dispose(w, 2), ZORVEX::RETCODE_OK);
  {
    Loan disposed;
    // Only instance 2 is NOT_ALIVE_DISPOSED. This take removes its entries and leaves instance 1's
    // samples for the take below.
    ASSERT_EQ(DDS_DataReader_take(r, disposed.data, disposed.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                  DDS_ANY_VIEW_STATE, DDS_NOT_ALIVE_DISPOSED_INSTANCE_STATE),
              DDS_RETCODE_OK);
    // The count is only required to be at least one. The loop checks the id only for entries that
    // carry data.
    ASSERT_GE(disposed.size(), 1u);
    for (size_t i = 0; i < disposed.size(); ++i) {
      EXPECT_EQ(disposed.info(i).instance_state, DDS_NOT_ALIVE_DISPOSED_INSTANCE_STATE);
      if (disposed.info(i).valid_data) {
        EXPECT_EQ(disposed.value(i).id, 2);
      }
    }
    EXPECT_EQ(disposed.info(disposed.size() - 1).valid_data, 0);  // the disposal itself
    ASSERT_EQ(DDS_DataReader_return_loan(r, disposed.data, disposed.infos), DDS_RETCODE_OK);
  }
  Loan alive;
  // Only instance 1 is still alive, and its samples 10 and 11 are all that remain after the
  // disposed entries were taken.
  ASSERT_EQ(DDS_DataReader_take(r, alive.data, alive.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ALIVE_INSTANCE_STATE),
            DDS_RETCODE_OK);
  EXPECT_EQ(alive.values(), (std::vector<int32_t>{10, 11}));
  ASSERT_EQ(DDS_DataReader_return_loan(r, alive.data, alive.infos), DDS_RETCODE_OK);
}

// read_next_sample and take_next_sample copy one sample and its info into storage the caller owns
// instead of lending, so no return_loan follows them.
TEST_F(Readers, NextSampleOperationsCopyIntoTheCallersMemory) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  EXPECT_EQ(write(w, 2, 20), ZORVEX::RETCODE_OK);

  Sample got{};
  DDS_SampleInfo info;
  // The 0xAB fill shows that every field checked below was written by the call.
  std::memset(&info, 0xAB, sizeof info);
  // read_next_sample gives the first sample not yet read, 10. It marks 10 read without removing
  // it.
  ASSERT_EQ(DDS_DataReader_read_next_sample(r, &got, &info), DDS_RETCODE_OK);
  EXPECT_EQ(got.value, 10);
  EXPECT_EQ(info.sample_state, DDS_NOT_READ_SAMPLE_STATE);
  EXPECT_EQ(info.valid_data, 1);
  // take_next_sample removes 20 from the reader and leaves only the already-read 10 behind.
  ASSERT_EQ(DDS_DataReader_take_next_sample(r, &got, &info), DDS_RETCODE_OK);
  EXPECT_EQ(got.value, 20);  // the next one not yet read
  // Nothing unread remains, so the call returns NO_DATA even though sample 10 is still held.
  EXPECT_EQ(DDS_DataReader_take_next_sample(r, &got, &info), DDS_RETCODE_NO_DATA);
  EXPECT_EQ(info.valid_data, 0);  // the core's defaults, written all the same

  // What read_next_sample left, marked read, is still there for take.
  Loan rest;
  // The READ mask picks up exactly the sample that read_next_sample left.
  ASSERT_EQ(DDS_DataReader_take(r, rest.data, rest.infos, DDS_LENGTH_UNLIMITED, DDS_READ_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  EXPECT_EQ(rest.values(), std::vector<int32_t>{10});
  ASSERT_EQ(DDS_DataReader_return_loan(r, rest.data, rest.infos), DDS_RETCODE_OK);
}

// Loans are tracked per sequence pair and per reader. Each pair goes back only to the reader that
// filled it, and it can go back in any order.
TEST_F(Readers, LoansComeBackInAnyOrderAndOnlyWhatWasLent) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  DDS_DataReader* second = c_reader();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(write(w, i, 10 * i), ZORVEX::RETCODE_OK);

  Loan a, b;
  // a takes one sample and b takes two, so two loans from the same reader are out at once.
  ASSERT_EQ(DDS_DataReader_take(r, a.data, a.infos, 1, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  ASSERT_EQ(DDS_DataReader_take(r, b.data, b.infos, 2, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  EXPECT_EQ(a.values(), std::vector<int32_t>{10});
  EXPECT_EQ(b.values(), (std::vector<int32_t>{20, 30}));
  // Taking again into a sequence whose loan is out would lose that loan.
  EXPECT_EQ(write(w, 4, 40), ZORVEX::RETCODE_OK);
  // a.data still holds its loan, so this take is refused and a keeps its value 10.
  EXPECT_EQ(DDS_DataReader_take(r, a.data, a.infos, 1, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_PRECONDITION_NOT_MET);
  EXPECT_EQ(a.values(), std::vector<int32_t>{10});

  // Values this reader did not lend: refused, and the sequence stays.
  EXPECT_EQ(DDS_DataReader_return_loan(second, b.data, b.infos), DDS_RETCODE_PRECONDITION_NOT_MET);
  EXPECT_EQ(DDS_SampleSequence_size(b.data), 2u);
  // A sequence the caller filled itself, not through a take, is refused by r as well.
  Loan forged;
  const Sample mine = sample(9, 9);
  DDS_SampleSequence_push_back_value(forged.data, &mine);
  EXPECT_EQ(DDS_DataReader_return_loan(r, forged.data, forged.infos), DDS_RETCODE_PRECONDITION_NOT_MET);

  EXPECT_EQ(DDS_DataReader_return_loan(r, b.data, b.infos), DDS_RETCODE_OK);
  // With b returned but a still lent, the reader is still not deletable.
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_PRECONDITION_NOT_MET);  // a is out
  EXPECT_EQ(a.value(0).value, 10);  // still valid
  EXPECT_EQ(DDS_DataReader_return_loan(r, a.data, a.infos), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReader_return_loan(r, a.data, a.infos), DDS_RETCODE_OK);  // emptied: nothing more to return
  // Both loans are back, so the delete succeeds now.
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_OK);

  // The second reader still holds all four; taken for sample information
  // only, nothing stays lent.
  Loan infos_only;
  // A null data sequence asks for infos only. No data is lent, so second can be deleted straight
  // afterwards without return_loan.
  ASSERT_EQ(DDS_DataReader_take(second, nullptr, infos_only.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  // second is on the same topic and received all four writes, whatever r took.
  EXPECT_EQ(infos_only.size(), 4u);
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, second), DDS_RETCODE_OK);
}

// Matching one writer sets the current and total counts to 1 and records that writer's handle as
// the last publication.
TEST_F(Readers, ReportMatchedPublicationsAndTheirStatuses) {
  DDS_DataReader* r = c_reader();
  ZORVEX::DataWriter* w = keep_all_writer();

  DDS_SubscriptionMatchedStatus matched;
  // The 0xAB fill shows the call really writes the counts and the handle.
  std::memset(&matched, 0xAB, sizeof matched);
  ASSERT_EQ(DDS_DataReader_get_subscription_matched_status(r, &matched), DDS_RETCODE_OK);
  EXPECT_EQ(matched.current_count, 1);
  EXPECT_EQ(matched.total_count, 1);
  EXPECT_EQ(matched.last_publication_handle.valid, 1);

  // The sequence is created with size 4; afterwards its length is 1, the one matched writer.
  DDS_InstanceHandle_tSequence* handles = DDS_InstanceHandle_tSequence_create_with_size(4);
  ASSERT_EQ(DDS_DataReader_get_matched_publications(r, handles), DDS_RETCODE_OK);
  ASSERT_EQ(DDS_InstanceHandle_tSequence_size(handles), 1u);
  const DDS_InstanceHandle_t publication = *DDS_InstanceHandle_tSequence_at(handles, 0);
  EXPECT_EQ(std::memcmp(&publication, &matched.last_publication_handle, sizeof publication), 0);
  const ZORVEX::InstanceHandle_t writer_handle = w->get_instance_handle();
  // The C handle's 16 value bytes equal the writer's own instance handle, so the matched
  // publication is this writer.
  EXPECT_EQ(std::memcmp(publication.value, writer_handle.value, 16), 0);

  CPublicationData data;
  // The data for that handle gives the writer's topic, type and reliability. The nil handle
  // matches no publication, so that call is not OK.
  ASSERT_EQ(DDS_DataReader_get_matched_publication_data(r, data.get(), &publication), DDS_RETCODE_OK);
  EXPECT_EQ(static_cast<std::string&>(data->topic_name), "Readings");
  EXPECT_EQ(static_cast<std::string&>(data->type_name), "Sample");
  EXPECT_EQ(data->reliability.kind, DDS_RELIABLE_RELIABILITY_QOS);
  EXPECT_NE(DDS_DataReader_get_matched_publication_data(r, data.get(), &DDS_HANDLE_NIL), DDS_RETCODE_OK);
  DDS_InstanceHandle_tSequence_destroy(handles);

  // A best-effort writer offers less than this reader asks.
  keep_all_writer(ZORVEX::BEST_EFFORT_RELIABILITY_QOS);
  DDS_RequestedIncompatibleQosStatus incompatible;
  ASSERT_EQ(DDS_DataReader_get_requested_incompatible_qos_status(r, &incompatible), DDS_RETCODE_OK);
  EXPECT_EQ(incompatible.total_count, 1);
  EXPECT_EQ(incompatible.last_policy_id, ZORVEX::RELIABILITY_QOS_POLICY_ID);

  DDS_SampleLostStatus lost;
  DDS_SampleRejectedStatus rejected;
  DDS_LivelinessChangedStatus liveliness;
  DDS_RequestedDeadlineMissedStatus deadline;
  // Nothing was lost, rejected or missed, so those totals stay 0. Liveliness is only checked for
  // OK.
  EXPECT_EQ(DDS_DataReader_get_sample_lost_status(r, &lost), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReader_get_sample_rejected_status(r, &rejected), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReader_get_liveliness_changed_status(r, &liveliness), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReader_get_requested_deadline_missed_status(r, &deadline), DDS_RETCODE_OK);
  EXPECT_EQ(lost.total_count, 0);
  EXPECT_EQ(rejected.total_count, 0);
  EXPECT_EQ(deadline.total_count, 0);
  // A zero wait still returns OK here, not a timeout.
  const DDS_Duration_t no_wait{0, 0};
  EXPECT_EQ(DDS_DataReader_wait_for_historical_data(r, &no_wait), DDS_RETCODE_OK);
}

}  // namespace

namespace {

// A record fresh from _initialize, with only a policy that may change edited,
// applies to an entity created with the default QoS: its zero liveliness
// lease means the same as the default's infinite one.
TEST_F(Readers, AnInitializedRecordWithAChangeablePolicyEditedAppliesToDefaultEntities) {
  // Both entities are made with the default QoS and no listener. They match each other, as the
  // status check at the end shows.
  DDS_DataReader* r = DDS_Subscriber_create_datareader(c_subscriber, c_description, DDS_DATAREADER_QOS_DEFAULT,
                                                       nullptr, DDS_STATUS_MASK_NONE);
  DDS_DataWriter* w =
      DDS_Publisher_create_datawriter(c_publisher, c_topic, DDS_DATAWRITER_QOS_DEFAULT, nullptr, DDS_STATUS_MASK_NONE);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(w, nullptr);

  // Only user_data is edited; every other policy, the zero lease included, stays as the record had
  // it.
  CReaderQos reader_qos;
  DDS_UCharSequence_push_back_value(&reader_qos->user_data.value, 5);
  EXPECT_EQ(DDS_DataReader_set_qos(r, reader_qos.get()), DDS_RETCODE_OK);
  CWriterQos writer_qos;
  DDS_UCharSequence_push_back_value(&writer_qos->user_data.value, 6);
  EXPECT_EQ(DDS_DataWriter_set_qos(w, writer_qos.get()), DDS_RETCODE_OK);

  // A lease that really differs is still refused.
  reader_qos->liveliness.lease_duration = DDS_Duration_t{5, 0};
  // A 5 s lease really changes a policy that may not change, so both reader and writer return
  // IMMUTABLE_POLICY.
  EXPECT_EQ(DDS_DataReader_set_qos(r, reader_qos.get()), DDS_RETCODE_IMMUTABLE_POLICY);
  writer_qos->liveliness.lease_duration = DDS_Duration_t{5, 0};
  EXPECT_EQ(DDS_DataWriter_set_qos(w, writer_qos.get()), DDS_RETCODE_IMMUTABLE_POLICY);

  CReaderQos now;
  ASSERT_EQ(DDS_DataReader_get_qos(r, now.get()), DDS_RETCODE_OK);
  // The refused call left the reader as it was: user_data still holds the 5 from the accepted
  // call.
  EXPECT_EQ(bytes(now->user_data.value), std::vector<unsigned char>{5});
  DDS_SubscriptionMatchedStatus matched;
  ASSERT_EQ(DDS_DataReader_get_subscription_matched_status(r, &matched), DDS_RETCODE_OK);
  // The accepted set_qos calls did not break the match.
  EXPECT_EQ(matched.current_count, 1);
}

}  // namespace
