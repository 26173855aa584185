// Subscriber and reader listeners and QoS end to end on the stand-in core,
// through the C functions: callbacks reaching the C records (and taking from
// inside them), QoS set and read back through the core, default reader QoS,
// and the copy of a topic's policies into a reader QoS.
#include <gtest/gtest.h>

#include <vector>

#include "binding/dds_type_convert.h"
#include "binding/record_walk.h"
#include "support/engine_fixture.h"

namespace {

// What the C callbacks saw; a C callback receives nothing but the entity.
struct Heard {
  // Readers whose on_data_available ran, in call order, compared later with the reader handle.
  std::vector<DDS_DataReader*> data_available;
  std::vector<DDS_Subscriber*> data_on_readers;
  // Values taken inside callbacks, in the order take_all received them.
  std::vector<int32_t> taken;
  // current_count from the latest subscription-matched callback.
  int matched = 0;
} heard;

// Takes everything and returns the loan before leaving, so no loan is out when the callback
// returns. On NO_DATA or any other failure it records nothing.
void take_all(DDS_DataReader* reader) {
  Loan loan;
  if (DDS_DataReader_take(reader, loan.data, loan.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                          DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE) != DDS_RETCODE_OK)
    return;
  for (int32_t v : loan.values()) heard.taken.push_back(v);
  EXPECT_EQ(DDS_DataReader_return_loan(reader, loan.data, loan.infos), DDS_RETCODE_OK);
}

void on_data_available(DDS_DataReader* reader) {
  heard.data_available.push_back(reader);
  take_all(reader);
}

void on_subscription_matched(DDS_DataReader*, DDS_SubscriptionMatchedStatus* status) {
  // Only the current count is kept; the status is read during the callback.
  heard.matched = status->current_count;
}

// Takes from every reader that has something.
void on_data_on_readers(DDS_Subscriber* subscriber) {
  heard.data_on_readers.push_back(subscriber);
  // The sequence is created empty and filled by get_datareaders with each reader holding samples
  // in any state.
  DDS_DataReaderSequence* readers = DDS_DataReaderSequence_create();
  EXPECT_EQ(DDS_Subscriber_get_datareaders(subscriber, readers, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                           DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  for (void* r : static_cast<std::vector<void*>&>(*readers)) take_all(static_cast<DDS_DataReader*>(r));
  DDS_DataReaderSequence_destroy(readers);
}

// Hands the event on to the readers' own listeners.
void notify_readers(DDS_Subscriber* subscriber) {
  heard.data_on_readers.push_back(subscriber);
  // notify_datareaders makes each reader's on_data_available run, here while still inside the
  // subscriber's callback.
  EXPECT_EQ(DDS_Subscriber_notify_datareaders(subscriber), DDS_RETCODE_OK);
}

class Listeners : public Engine {
 protected:
  // heard is global, so it is reset before the fixture creates any entities that could fire a
  // callback.
  void SetUp() override {
    heard = Heard{};
    Engine::SetUp();
  }
};

TEST_F(Listeners, OnDataAvailableReachesTheReadersRecordWhichTakesInsideTheCallback) {
  DDS_DataReaderListener record{};
  record.on_data_available = on_data_available;
  record.on_subscription_matched = on_subscription_matched;
  // The mask selects the data-available and matched events. get_listener returns the same record
  // pointer that was passed in.
  DDS_DataReader* r = c_reader(&record, DDS_DATA_AVAILABLE_STATUS | DDS_SUBSCRIPTION_MATCHED_STATUS);
  EXPECT_EQ(DDS_DataReader_get_listener(r), &record);
  ZORVEX::DataWriter* w = keep_all_writer();
  // Creating the writer matched it, so the matched callback ran with current_count 1.
  EXPECT_EQ(heard.matched, 1);
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  EXPECT_EQ(write(w, 2, 20), ZORVEX::RETCODE_OK);
  // One callback per write, each taking that write's sample inside the callback.
  EXPECT_EQ(heard.data_available, (std::vector<DDS_DataReader*>{r, r}));
  EXPECT_EQ(heard.taken, (std::vector<int32_t>{10, 20}));

  // A second record replaces the first; without the event in the mask,
  // nothing is called.
  DDS_DataReaderListener quiet{};
  quiet.on_data_available = on_data_available;
  // The mask no longer has DATA_AVAILABLE, so write 3 calls nothing even though quiet sets
  // on_data_available.
  EXPECT_EQ(DDS_DataReader_set_listener(r, &quiet, DDS_SUBSCRIPTION_MATCHED_STATUS), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReader_get_listener(r), &quiet);
  EXPECT_EQ(write(w, 3, 30), ZORVEX::RETCODE_OK);
  EXPECT_EQ(heard.data_available.size(), 2u);
  EXPECT_EQ(DDS_DataReader_set_listener(r, nullptr, 0), DDS_RETCODE_OK);
  // A null record with mask 0 removes the listener.
  EXPECT_EQ(DDS_DataReader_get_listener(r), nullptr);
}

TEST_F(Listeners, OnDataOnReadersReachesTheSubscribersRecord) {
  DDS_SubscriberListener record{};
  record.on_data_on_readers = on_data_on_readers;
  // With DATA_ON_READERS in the subscriber's mask, the subscriber's callback is served instead of
  // the reader's data-available callback, as the empty data_available list below shows.
  ASSERT_EQ(DDS_Subscriber_set_listener(c_subscriber, &record, DDS_DATA_ON_READERS_STATUS), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Subscriber_get_listener(c_subscriber), &record);
  DDS_DataReaderListener reader_record{};
  reader_record.on_data_available = on_data_available;
  c_reader(&reader_record, DDS_DATA_AVAILABLE_STATUS);  // the subscriber's event comes first
  ZORVEX::DataWriter* w = keep_all_writer();
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  EXPECT_EQ(heard.data_on_readers, std::vector<DDS_Subscriber*>{c_subscriber});
  EXPECT_TRUE(heard.data_available.empty());
  // on_data_on_readers took the 10 itself, through take_all.
  EXPECT_EQ(heard.taken, std::vector<int32_t>{10});

  // notify_datareaders from inside the callback runs the reader's own.
  record.on_data_on_readers = notify_readers;
  EXPECT_EQ(write(w, 2, 20), ZORVEX::RETCODE_OK);
  EXPECT_EQ(heard.data_on_readers.size(), 2u);
  // The reader's callback ran once, for write 2, and it took the 20.
  ASSERT_EQ(heard.data_available.size(), 1u);
  EXPECT_EQ(heard.taken, (std::vector<int32_t>{10, 20}));
}

using Qos = Engine;

TEST_F(Qos, TheSubscribersQosGoesThroughTheCoreAndBack) {
  CSubscriberQos qos;
  // Partition names, group data and autoenable are set through the C record, then compared after
  // the round trip.
  set_names(qos->partition.name, {"north", "south"});
  bytes(qos->group_data.value) = {1, 2, 3};
  qos->entity_factory.autoenable_created_entities = 0;
  ASSERT_EQ(DDS_Subscriber_set_qos(c_subscriber, qos.get()), DDS_RETCODE_OK);
  CSubscriberQos back;
  ASSERT_EQ(DDS_Subscriber_get_qos(c_subscriber, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *back), 0);

  // The presentation is fixed once the subscriber is enabled.
  qos->presentation.access_scope = DDS_TOPIC_PRESENTATION_QOS;
  EXPECT_EQ(DDS_Subscriber_set_qos(c_subscriber, qos.get()), DDS_RETCODE_IMMUTABLE_POLICY);
  ASSERT_EQ(DDS_Subscriber_get_qos(c_subscriber, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(back->presentation.access_scope, DDS_INSTANCE_PRESENTATION_QOS);
}

TEST_F(Qos, TheDefaultReaderQosIsKeptAndGivenToReadersMadeWithTheDefault) {
  CReaderQos qos;
  // Keep last with depth 5.
  qos->history = {DDS_KEEP_LAST_HISTORY_QOS, 5};
  qos->reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
  qos->durability.kind = DDS_TRANSIENT_LOCAL_DURABILITY_QOS;
  qos->deadline.period = {10, 0};
  qos->time_based_filter.minimum_separation = {1, 500};
  bytes(qos->user_data.value) = {7, 8};
  qos->reader_data_lifecycle.autopurge_nowriter_samples_delay = {30, 0};
  // The QoS is stored on the subscriber, then read back with no differences.
  ASSERT_EQ(DDS_Subscriber_set_default_datareader_qos(c_subscriber, qos.get()), DDS_RETCODE_OK);
  CReaderQos back;
  ASSERT_EQ(DDS_Subscriber_get_default_datareader_qos(c_subscriber, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *back), 0);

  // A reader made with DDS_DATAREADER_QOS_DEFAULT gets the default just stored, field for field.
  DDS_DataReader* r =
      DDS_Subscriber_create_datareader(c_subscriber, c_description, DDS_DATAREADER_QOS_DEFAULT, nullptr, 0);
  ASSERT_NE(r, nullptr);
  CReaderQos of_reader;
  ASSERT_EQ(DDS_DataReader_get_qos(r, of_reader.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *of_reader), 0);
}

TEST_F(Qos, AReadersChangeablePoliciesGoThroughTheCoreAndBack) {
  DDS_DataReader* r = c_reader();
  CReaderQos qos;
  ASSERT_EQ(DDS_DataReader_get_qos(r, qos.get()), DDS_RETCODE_OK);
  // Only policies that may change on an enabled reader are edited here.
  bytes(qos->user_data.value) = {4};
  qos->deadline.period = {20, 0};
  qos->latency_budget.duration = {0, 1000};
  qos->time_based_filter.minimum_separation = {2, 0};
  qos->reader_data_lifecycle.autopurge_disposed_samples_delay = {5, 5};
  ASSERT_EQ(DDS_DataReader_set_qos(r, qos.get()), DDS_RETCODE_OK);
  CReaderQos back;
  ASSERT_EQ(DDS_DataReader_get_qos(r, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *back), 0);

  // Reliability may not change once the reader is enabled: the call is refused with
  // IMMUTABLE_POLICY, and the reader keeps RELIABLE.
  qos->reliability.kind = DDS_BEST_EFFORT_RELIABILITY_QOS;
  EXPECT_EQ(DDS_DataReader_set_qos(r, qos.get()), DDS_RETCODE_IMMUTABLE_POLICY);
  ASSERT_EQ(DDS_DataReader_get_qos(r, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(back->reliability.kind, DDS_RELIABLE_RELIABILITY_QOS);
}

TEST_F(Qos, ATopicsPoliciesCopiedIntoAReaderQosMakeAReaderWithThem) {
  // The topic's history, reliability and durability are set so the copy into the reader QoS can be
  // seen.
  ZORVEX::TopicQos topic_qos;
  topic_qos.history = {ZORVEX::KEEP_ALL_HISTORY_QOS, 1};
  topic_qos.reliability.kind = ZORVEX::RELIABLE_RELIABILITY_QOS;
  topic_qos.durability.kind = ZORVEX::TRANSIENT_LOCAL_DURABILITY_QOS;
  ZORVEX::Topic* topic = participant->create_topic("Logged", "Sample", topic_qos, nullptr, 0);
  ASSERT_NE(topic, nullptr);
  ZORVEX::TopicQos from_core;
  ASSERT_EQ(topic->get_qos(from_core), ZORVEX::RETCODE_OK);
  CTopicQos c_topic_qos;
  // The topic QoS is read back from the core and converted into the C record that
  // copy_from_topic_qos takes.
  DDSTypeConvert::convert(static_cast<const ZORVEX::TopicQos&>(from_core), *c_topic_qos);

  CReaderQos qos;
  ASSERT_EQ(DDS_Subscriber_get_default_datareader_qos(c_subscriber, qos.get()), DDS_RETCODE_OK);
  bytes(qos->user_data.value) = {9};
  // The copy brings over the topic's history and leaves the user_data set just before unchanged.
  ASSERT_EQ(DDS_Subscriber_copy_from_topic_qos(c_subscriber, qos.get(), c_topic_qos.get()), DDS_RETCODE_OK);
  EXPECT_EQ(qos->history.kind, DDS_KEEP_ALL_HISTORY_QOS);
  EXPECT_EQ(bytes(qos->user_data.value), std::vector<unsigned char>{9});

  // The reader is made on "Logged" with the copied QoS; each copied policy and the user data show
  // up in its QoS.
  DDS_DataReader* r = DDS_Subscriber_create_datareader(
      c_subscriber, c_handle_of<DDS_TopicDescription>(static_cast<ZORVEX::TopicDescription*>(topic)), qos.get(),
      nullptr, 0);
  ASSERT_NE(r, nullptr);
  CReaderQos of_reader;
  ASSERT_EQ(DDS_DataReader_get_qos(r, of_reader.get()), DDS_RETCODE_OK);
  EXPECT_EQ(of_reader->history.kind, DDS_KEEP_ALL_HISTORY_QOS);
  EXPECT_EQ(of_reader->reliability.kind, DDS_RELIABLE_RELIABILITY_QOS);
  EXPECT_EQ(of_reader->durability.kind, DDS_TRANSIENT_LOCAL_DURABILITY_QOS);
  EXPECT_EQ(bytes(of_reader->user_data.value), std::vector<unsigned char>{9});
}

}  // namespace
