// The publisher and writer functions end to end on the stand-in core: writers
// made, found and deleted, samples and instance changes reaching a core
// reader, matching, QoS through the core and back, and writer listeners.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "binding/c_records.h"
#include "binding/dds_type_convert.h"
#include "binding/record_walk.h"
#include "support/engine_fixture.h"

namespace {

// True only when both handles are marked valid and their 16 value bytes match, so two invalid
// handles with equal bytes still compare unequal.
bool same_handle(const DDS_InstanceHandle_t& c, const ZORVEX::InstanceHandle_t& core) {
  return c.valid == 1 && core.valid == 1 && std::memcmp(c.value, core.value, 16) == 0;
}

using Writers = Engine;

// The writer is found by its topic name "Readings" and reports its topic, its publisher and that
// publisher's participant as the same C pointers the fixture holds.
TEST_F(Writers, AreCreatedFoundAndDeletedByTheirPublisher) {
  DDS_DataWriter* w = c_writer();
  EXPECT_EQ(DDS_Publisher_lookup_datawriter(c_publisher, "Readings"), w);
  EXPECT_EQ(DDS_Publisher_lookup_datawriter(c_publisher, "Other"), nullptr);
  EXPECT_EQ(DDS_DataWriter_get_topic(w), c_topic);
  EXPECT_EQ(DDS_DataWriter_get_publisher(w), c_publisher);
  EXPECT_EQ(DDS_Publisher_get_participant(c_publisher), c_participant);

  // A publisher with a writer may not go.
  ZORVEX::Publisher* p = publisher;
  // The core refuses to delete a publisher while it still contains a writer.
  EXPECT_EQ(participant->delete_publisher(p), ZORVEX::RETCODE_PRECONDITION_NOT_MET);

  // The copy shows that the delete leaves the caller's pointer as it was, so the second delete
  // below passes a pointer to a writer that no longer exists.
  DDS_DataWriter* kept = w;
  EXPECT_EQ(DDS_Publisher_delete_datawriter(c_publisher, w), DDS_RETCODE_OK);
  EXPECT_EQ(w, kept);
  EXPECT_EQ(DDS_Publisher_lookup_datawriter(c_publisher, "Readings"), nullptr);
  // Deleting the same writer twice answers PRECONDITION_NOT_MET instead of OK.
  EXPECT_EQ(DDS_Publisher_delete_datawriter(c_publisher, w), DDS_RETCODE_PRECONDITION_NOT_MET);

  // Two more writers on the same topic; delete_contained_entities removes every one, after which
  // the emptied publisher can be deleted.
  c_writer();
  c_writer();
  EXPECT_EQ(DDS_Publisher_delete_contained_entities(c_publisher), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Publisher_lookup_datawriter(c_publisher, "Readings"), nullptr);
  EXPECT_EQ(participant->delete_publisher(p), ZORVEX::RETCODE_OK);
}

// A topic that belongs to a second participant in domain 7 is wrapped as a C handle, and creating
// a writer for it through this publisher yields null.
TEST_F(Writers, AreRefusedForATopicOfAnotherParticipant) {
  ZORVEX::DomainParticipant* other = factory()->create_participant(7, ZORVEX::PARTICIPANT_QOS_DEFAULT, nullptr, 0);
  const ZORVEX::TypeDescriptor type = ZORVEX_KEYED_TYPE(Sample, id);
  ASSERT_EQ(other->register_type("Sample", &type), ZORVEX::RETCODE_OK);
  ZORVEX::Topic* foreign = other->create_topic("Readings", "Sample", ZORVEX::TOPIC_QOS_DEFAULT, nullptr, 0);
  // A non-null listener with a zero mask, so the refusal cannot come from the listener arguments.
  DDS_DataWriterListener listener{};
  EXPECT_EQ(DDS_Publisher_create_datawriter(c_publisher, c_handle_of<DDS_Topic>(foreign), nullptr, &listener, 0),
            nullptr);
  // The second participant's entities go first, since the participant itself is deleted only after
  // that.
  EXPECT_EQ(other->delete_contained_entities(), ZORVEX::RETCODE_OK);
  EXPECT_EQ(factory()->delete_participant(other), ZORVEX::RETCODE_OK);
}

TEST_F(Writers, SamplesAndInstanceChangesReachACoreReader) {
  ZORVEX::DataReader* r = reliable_reader();
  DDS_DataWriter* w = c_writer();

  const Sample one = sample(1, 10);
  // The handle from register_instance must be valid, and lookup by the same key must return a
  // byte-identical handle.
  const DDS_InstanceHandle_t h1 = DDS_DataWriter_register_instance(w, &one);
  ASSERT_EQ(h1.valid, 1);
  const DDS_InstanceHandle_t looked_up = DDS_DataWriter_lookup_instance(w, &one);
  EXPECT_EQ(std::memcmp(&looked_up, &h1, sizeof h1), 0);
  const Sample unknown = sample(9, 0);
  // Key 9 was never registered, so lookup gives an invalid handle.
  EXPECT_EQ(DDS_DataWriter_lookup_instance(w, &unknown).valid, 0);

  EXPECT_EQ(DDS_DataWriter_write(w, &one, &h1), DDS_RETCODE_OK);
  const Sample two = sample(2, 20);
  // A null handle and DDS_HANDLE_NIL are both accepted, with the instance then taken from the
  // sample's key.
  EXPECT_EQ(DDS_DataWriter_write(w, &two, nullptr), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataWriter_write(w, &two, &DDS_HANDLE_NIL), DDS_RETCODE_OK);
  const DDS_Time_t stamp{5, 6};
  const Sample one_later = sample(1, 11);
  EXPECT_EQ(DDS_DataWriter_write_w_timestamp(w, &one_later, &h1, &stamp), DDS_RETCODE_OK);
  // The handle of instance 1 with the sample of instance 2: the core's answer.
  EXPECT_EQ(DDS_DataWriter_write(w, &two, &h1), DDS_RETCODE_PRECONDITION_NOT_MET);

  // The four accepted writes arrive in order: 10, 20, 20 and then 11 stamped 5 s 6 ns. The refused
  // write adds nothing.
  std::vector<Received> got = take_next_samples(r);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].data.value, 10);
  EXPECT_EQ(got[1].data.value, 20);
  EXPECT_EQ(got[3].data.value, 11);
  EXPECT_EQ(got[3].info.source_timestamp.sec, 5);
  EXPECT_EQ(got[3].info.source_timestamp.nanosec, 6u);
  // Samples 0 and 3 both carry key 1 and so share an instance handle; sample 1 has key 2 and a
  // different handle.
  EXPECT_EQ(got[0].info.instance_handle, got[3].info.instance_handle);
  EXPECT_NE(got[0].info.instance_handle, got[1].info.instance_handle);

  Sample key_holder{};
  // get_key_value fills only the key from h1, so id becomes 1. With a null handle it answers
  // BAD_PARAMETER.
  EXPECT_EQ(DDS_DataWriter_get_key_value(w, &key_holder, &h1), DDS_RETCODE_OK);
  EXPECT_EQ(key_holder.id, 1);
  EXPECT_EQ(DDS_DataWriter_get_key_value(w, &key_holder, nullptr), DDS_RETCODE_BAD_PARAMETER);

  // A dispose reaches the reader as one sample without valid data, in state NOT_ALIVE_DISPOSED.
  EXPECT_EQ(DDS_DataWriter_dispose(w, &one, &h1), DDS_RETCODE_OK);
  got = take_next_samples(r);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].info.instance_state, ZORVEX::NOT_ALIVE_DISPOSED_INSTANCE_STATE);
  EXPECT_FALSE(got[0].info.valid_data);

  const DDS_Time_t later{7, 0};
  // Instance 2 is disposed by key, with a null handle, and the reader sees the given 7 s as the
  // source timestamp.
  EXPECT_EQ(DDS_DataWriter_dispose_w_timestamp(w, &two, nullptr, &later), DDS_RETCODE_OK);
  got = take_next_samples(r);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].info.source_timestamp.sec, 7);

  // After unregistering, the key is no longer known to the writer, so lookup gives an invalid
  // handle and a second unregister with h1 answers BAD_PARAMETER.
  EXPECT_EQ(DDS_DataWriter_unregister_instance(w, &one, &h1), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataWriter_lookup_instance(w, &one).valid, 0);
  EXPECT_EQ(DDS_DataWriter_unregister_instance(w, &one, &h1), DDS_RETCODE_BAD_PARAMETER);
  EXPECT_EQ(DDS_DataWriter_unregister_instance_w_timestamp(w, &two, nullptr, &later), DDS_RETCODE_OK);

  // A never-used key can still be registered with an explicit timestamp.
  const DDS_InstanceHandle_t h3 = DDS_DataWriter_register_instance_w_timestamp(w, &unknown, &stamp);
  EXPECT_EQ(h3.valid, 1);
  const DDS_Time_t invalid{-1, 0};  // the core refuses it
  // A negative seconds field is refused both ways: registering yields an invalid handle and
  // writing answers BAD_PARAMETER.
  EXPECT_EQ(DDS_DataWriter_register_instance_w_timestamp(w, &two, &invalid).valid, 0);
  EXPECT_EQ(DDS_DataWriter_write_w_timestamp(w, &two, nullptr, &invalid), DDS_RETCODE_BAD_PARAMETER);
}

// Matched subscriptions and the publication-matched status follow readers as they are created and
// deleted. Each of the other writer status reads also answers OK.
TEST_F(Writers, ReportTheirMatchedSubscriptions) {
  DDS_DataWriter* w = c_writer();
  // Created with size 3, but the first call leaves it empty, so get_matched_subscriptions sizes
  // the sequence to the number of matches: 0, then 2, then 1.
  DDS_InstanceHandle_tSequence* handles = DDS_InstanceHandle_tSequence_create_with_size(3);
  EXPECT_EQ(DDS_DataWriter_get_matched_subscriptions(w, handles), DDS_RETCODE_OK);
  EXPECT_TRUE(DDS_InstanceHandle_tSequence_empty(handles));

  ZORVEX::DataReader* first = reliable_reader();
  ZORVEX::DataReader* second = reliable_reader();
  EXPECT_EQ(DDS_DataWriter_get_matched_subscriptions(w, handles), DDS_RETCODE_OK);
  std::vector<ZORVEX::InstanceHandle_t> expected;
  // The C writer pointer is reinterpreted as the core writer, so the test relies on both pointing
  // at the same object. The C list must equal the core's list in the same order.
  ASSERT_EQ(reinterpret_cast<ZORVEX::DataWriter*>(w)->get_matched_subscriptions(expected), ZORVEX::RETCODE_OK);
  ASSERT_EQ(DDS_InstanceHandle_tSequence_size(handles), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(same_handle(*DDS_InstanceHandle_tSequence_at(handles, i), expected[i]));
  // The order of the two handles is not fixed, so the first reader may sit in either slot.
  const ZORVEX::InstanceHandle_t first_handle = first->get_instance_handle();
  EXPECT_TRUE(same_handle(*DDS_InstanceHandle_tSequence_at(handles, 0), first_handle) ||
              same_handle(*DDS_InstanceHandle_tSequence_at(handles, 1), first_handle));

  // Looked up by the first matched handle, the record carries the reader's topic, type and
  // RELIABLE kind.
  CSubscriptionData data;
  EXPECT_EQ(DDS_DataWriter_get_matched_subscription_data(w, data.get(), DDS_InstanceHandle_tSequence_at(handles, 0)),
            DDS_RETCODE_OK);
  EXPECT_EQ(static_cast<std::string&>(data->topic_name), "Readings");
  EXPECT_EQ(static_cast<std::string&>(data->type_name), "Sample");
  EXPECT_EQ(data->reliability.kind, DDS_RELIABLE_RELIABILITY_QOS);
  // No such subscription: the record is still written, from a fresh one.
  EXPECT_EQ(DDS_DataWriter_get_matched_subscription_data(w, data.get(), nullptr), DDS_RETCODE_BAD_PARAMETER);
  EXPECT_TRUE(static_cast<std::string&>(data->topic_name).empty());

  // Two matches give total 2, change 2 and current 2, with the last handle being the second, newer
  // reader.
  DDS_PublicationMatchedStatus status;
  EXPECT_EQ(DDS_DataWriter_get_publication_matched_status(w, &status), DDS_RETCODE_OK);
  EXPECT_EQ(status.total_count, 2);
  EXPECT_EQ(status.total_count_change, 2);
  EXPECT_EQ(status.current_count, 2);
  EXPECT_TRUE(same_handle(status.last_subscription_handle, second->get_instance_handle()));

  // The reader's deletion unmatches it. Total stays 2, total_count_change is 0 because the
  // previous read cleared the changes, and current goes from 2 to 1 with a change of -1.
  ASSERT_EQ(subscriber->delete_datareader(second), ZORVEX::RETCODE_OK);
  EXPECT_EQ(DDS_DataWriter_get_publication_matched_status(w, &status), DDS_RETCODE_OK);
  EXPECT_EQ(status.total_count, 2);
  EXPECT_EQ(status.total_count_change, 0);
  EXPECT_EQ(status.current_count, 1);
  EXPECT_EQ(status.current_count_change, -1);
  EXPECT_EQ(DDS_DataWriter_get_matched_subscriptions(w, handles), DDS_RETCODE_OK);
  ASSERT_EQ(DDS_InstanceHandle_tSequence_size(handles), 1u);
  EXPECT_TRUE(same_handle(*DDS_InstanceHandle_tSequence_at(handles, 0), first_handle));
  DDS_InstanceHandle_tSequence_destroy(handles);

  // Each record starts at 9 so that a zero sum after the reads shows every count was overwritten.
  DDS_LivelinessLostStatus lost{9, 9};
  DDS_OfferedDeadlineMissedStatus missed{9, 9, {}};
  DDS_OfferedIncompatibleQosStatus incompatible{9, 9, 9};
  EXPECT_EQ(DDS_DataWriter_get_liveliness_lost_status(w, &lost), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataWriter_get_offered_deadline_missed_status(w, &missed), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataWriter_get_offered_incompatible_qos_status(w, &incompatible), DDS_RETCODE_OK);
  EXPECT_EQ(lost.total_count + missed.total_count + incompatible.total_count, 0);
  // With no incompatibility seen, the last policy id reads back as DDS_INVALID_QOS_POLICY_ID.
  EXPECT_EQ(incompatible.last_policy_id, DDS_INVALID_QOS_POLICY_ID);
  // Asserting liveliness and waiting up to one second for acknowledgments answer OK at both writer
  // and publisher level.
  EXPECT_EQ(DDS_DataWriter_assert_liveliness(w), DDS_RETCODE_OK);
  const DDS_Duration_t wait{1, 0};
  EXPECT_EQ(DDS_DataWriter_wait_for_acknowledgments(w, &wait), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Publisher_wait_for_acknowledgments(c_publisher, &wait), DDS_RETCODE_OK);
}

// The reader asks for RELIABLE and the writer, created afterwards, offers BEST_EFFORT. The pair is
// counted once as incompatible, with RELIABILITY as the last policy.
TEST_F(Writers, OfferingLessThanAReaderAsksIsReportedAsIncompatible) {
  ZORVEX::DataReaderQos asks;
  asks.reliability.kind = ZORVEX::RELIABLE_RELIABILITY_QOS;
  ASSERT_NE(subscriber->create_datareader(topic, asks, nullptr, 0), nullptr);
  CWriterQos offers;
  offers->reliability.kind = DDS_BEST_EFFORT_RELIABILITY_QOS;
  DDS_DataWriter* w = DDS_Publisher_create_datawriter(c_publisher, c_topic, offers.get(), nullptr, 0);
  ASSERT_NE(w, nullptr);
  DDS_OfferedIncompatibleQosStatus status{};
  EXPECT_EQ(DDS_DataWriter_get_offered_incompatible_qos_status(w, &status), DDS_RETCODE_OK);
  EXPECT_EQ(status.total_count, 1);
  EXPECT_EQ(status.last_policy_id, DDS_RELIABILITY_QOS_POLICY_ID);
}

// A writer QoS unlike the defaults that the core accepts.
void vary_consistently(DDS_DataWriterQos& q) {
  // After vary_all, history, resource limits and durability service are overwritten so that each
  // depth sits within its per-instance limit: 4 within 20 and 2 within 10.
  walk::vary_all(q);
  q.history = {DDS_KEEP_LAST_HISTORY_QOS, 4};
  q.resource_limits = {100, 10, 20};
  q.durability_service.history_depth = 2;
  q.durability_service.max_samples = 50;
  q.durability_service.max_instances = 5;
  q.durability_service.max_samples_per_instance = 10;
}

using QosRoundTrip = Engine;

// Starts from the publisher's current QoS so that only the partition, group data and autoenable
// fields differ, then checks that a set followed by a get finds no difference.
TEST_F(QosRoundTrip, PublisherQosComesBackAsSetAndTheCoresRefusalPassesThrough) {
  CPublisherQos qos;
  EXPECT_EQ(DDS_Publisher_get_qos(c_publisher, qos.get()), DDS_RETCODE_OK);
  set_names(qos->partition.name, {"north", "south"});
  bytes(qos->group_data.value) = {1, 2, 3};
  qos->entity_factory.autoenable_created_entities = 0;
  EXPECT_EQ(DDS_Publisher_set_qos(c_publisher, qos.get()), DDS_RETCODE_OK);
  CPublisherQos back;
  EXPECT_EQ(DDS_Publisher_get_qos(c_publisher, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *back), 0);

  qos->presentation.access_scope = DDS_TOPIC_PRESENTATION_QOS;  // fixed once enabled
  // Changing the access scope on an enabled publisher answers IMMUTABLE_POLICY, and setting by
  // profile answers UNSUPPORTED.
  EXPECT_EQ(DDS_Publisher_set_qos(c_publisher, qos.get()), DDS_RETCODE_IMMUTABLE_POLICY);
  EXPECT_EQ(DDS_Publisher_set_qos_with_profile(c_publisher, "library", "profile", "qos"), DDS_RETCODE_UNSUPPORTED);
}

// The varied QoS set as the publisher's default reads back unchanged, and a writer created with
// null QoS carries it.
TEST_F(QosRoundTrip, DefaultWriterQosComesBackAndIsWhatTheMarkerSelects) {
  CWriterQos qos;
  vary_consistently(*qos);
  EXPECT_EQ(DDS_Publisher_set_default_datawriter_qos(c_publisher, qos.get()), DDS_RETCODE_OK);
  CWriterQos back;
  EXPECT_EQ(DDS_Publisher_get_default_datawriter_qos(c_publisher, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *back), 0);

  // Null while DDS_DATAWRITER_QOS_DEFAULT is null: the publisher's default.
  DDS_DataWriter* w = DDS_Publisher_create_datawriter(c_publisher, c_topic, nullptr, nullptr, 0);
  ASSERT_NE(w, nullptr);
  CWriterQos of_writer;
  EXPECT_EQ(DDS_DataWriter_get_qos(w, of_writer.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *of_writer), 0);

  // KEEP_LAST with depth 0 is refused as INCONSISTENT_POLICY.
  qos->history = {DDS_KEEP_LAST_HISTORY_QOS, 0};
  EXPECT_EQ(DDS_Publisher_set_default_datawriter_qos(c_publisher, qos.get()), DDS_RETCODE_INCONSISTENT_POLICY);
  EXPECT_EQ(DDS_Publisher_set_default_datawriter_qos_with_profile(c_publisher, "l", "p", "q"),
            DDS_RETCODE_UNSUPPORTED);
}

// The QoS given at creation reads back unchanged. After that, only the policies below may still
// change.
TEST_F(QosRoundTrip, WriterQosComesBackAsCreatedAndAsChanged) {
  CWriterQos qos;
  vary_consistently(*qos);
  DDS_DataWriter* w = DDS_Publisher_create_datawriter(c_publisher, c_topic, qos.get(), nullptr, 0);
  ASSERT_NE(w, nullptr);
  CWriterQos back;
  EXPECT_EQ(DDS_DataWriter_get_qos(w, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *back), 0);

  // The policies a running writer may change.
  qos->deadline.period = {3, 4};
  qos->lifespan.duration = {60, 0};
  qos->transport_priority.value = -5;
  bytes(qos->user_data.value) = {8, 9};
  qos->ownership_strength.value = 77;
  qos->writer_data_lifecycle.autodispose_unregistered_instances = 1;
  EXPECT_EQ(DDS_DataWriter_set_qos(w, qos.get()), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataWriter_get_qos(w, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*qos, *back), 0);

  // The reliability kind is flipped from whichever one vary_all chose, so the value surely differs
  // and is refused as immutable.
  qos->reliability.kind = qos->reliability.kind == DDS_RELIABLE_RELIABILITY_QOS ? DDS_BEST_EFFORT_RELIABILITY_QOS
                                                                                 : DDS_RELIABLE_RELIABILITY_QOS;
  EXPECT_EQ(DDS_DataWriter_set_qos(w, qos.get()), DDS_RETCODE_IMMUTABLE_POLICY);
  EXPECT_EQ(DDS_DataWriter_set_qos_with_profile(w, "l", "p", "q"), DDS_RETCODE_UNSUPPORTED);
}

// Creating a writer from a named profile yields null.
TEST_F(QosRoundTrip, ProfileCreationIsTheCoresToRefuse) {
  DDS_DataWriterListener listener{};
  EXPECT_EQ(DDS_Publisher_create_datawriter_with_qos_profile(c_publisher, c_topic, "l", "p", "q", &listener, 0),
            nullptr);
}

// The topic's QoS is read back from the core and then converted to the C record, so the copy
// starts from the values the topic actually holds.
TEST_F(QosRoundTrip, CopyFromTheTopicsQosKeepsTheWritersOwnPolicies) {
  ZORVEX::TopicQos core_topic_qos;
  core_topic_qos.durability.kind = ZORVEX::TRANSIENT_LOCAL_DURABILITY_QOS;
  core_topic_qos.history = {ZORVEX::KEEP_ALL_HISTORY_QOS, 1};
  core_topic_qos.reliability.kind = ZORVEX::RELIABLE_RELIABILITY_QOS;
  ZORVEX::Topic* kept = participant->create_topic("Kept", "Sample", core_topic_qos, nullptr, 0);
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->get_qos(core_topic_qos), ZORVEX::RETCODE_OK);
  CTopicQos topic_qos;
  DDSTypeConvert::convert(static_cast<const ZORVEX::TopicQos&>(core_topic_qos), *topic_qos);

  CWriterQos qos;
  bytes(qos->user_data.value) = {6};
  qos->ownership_strength.value = 3;
  // The copy takes durability, history and reliability from the topic but leaves user_data {6} and
  // ownership strength 3 as they were.
  EXPECT_EQ(DDS_Publisher_copy_from_topic_qos(c_publisher, qos.get(), topic_qos.get()), DDS_RETCODE_OK);
  EXPECT_EQ(qos->durability.kind, DDS_TRANSIENT_LOCAL_DURABILITY_QOS);
  EXPECT_EQ(qos->history.kind, DDS_KEEP_ALL_HISTORY_QOS);
  EXPECT_EQ(qos->reliability.kind, DDS_RELIABLE_RELIABILITY_QOS);
  EXPECT_EQ(bytes(qos->user_data.value), (std::vector<unsigned char>{6}));
  EXPECT_EQ(qos->ownership_strength.value, 3);

  // A writer made with the copy matches the topic and keeps late joiners' data.
  DDS_DataWriter* w = DDS_Publisher_create_datawriter(c_publisher, c_handle_of<DDS_Topic>(kept), qos.get(), nullptr, 0);
  // Written before any reader exists, with TRANSIENT_LOCAL kept by the writer.
  ASSERT_NE(w, nullptr);
  const Sample r = sample(4, 40);
  EXPECT_EQ(DDS_DataWriter_write(w, &r, nullptr), DDS_RETCODE_OK);
  ZORVEX::DataReaderQos late;
  late.durability.kind = ZORVEX::TRANSIENT_LOCAL_DURABILITY_QOS;
  late.reliability.kind = ZORVEX::RELIABLE_RELIABILITY_QOS;
  // A reader that joins late, with transient-local durability and reliable delivery, still takes
  // the one earlier sample, value 40.
  ZORVEX::DataReader* joiner = subscriber->create_datareader(kept, late, nullptr, 0);
  ASSERT_NE(joiner, nullptr);
  const std::vector<Received> got = take_next_samples(joiner);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data.value, 40);
}

// What the C callbacks heard.
struct Heard {
  // Guards the shared record, since the callbacks run inside the binding rather than on the test's
  // own code path.
  std::mutex lock;
  std::vector<DDS_DataWriter*> writers;
  std::vector<DDS_PublicationMatchedStatus> statuses;
  int other = 0;
};
// A single global shared by every listener test. WriterListeners::SetUp empties it before each
// one.
Heard heard;

// Stores a copy of the status, so the record outlives the call.
void on_matched(DDS_DataWriter* writer, DDS_PublicationMatchedStatus* status) {
  std::lock_guard<std::mutex> g(heard.lock);
  heard.writers.push_back(writer);
  heard.statuses.push_back(*status);
}
// Only counts, so a test can tell which listener record was called.
void on_matched_elsewhere(DDS_DataWriter*, DDS_PublicationMatchedStatus*) {
  std::lock_guard<std::mutex> g(heard.lock);
  ++heard.other;
}

class WriterListeners : public Engine {
 protected:
  // The shared record is cleared after the base setup, so each test starts with no heard calls.
  void SetUp() override {
    Engine::SetUp();
    std::lock_guard<std::mutex> g(heard.lock);
    heard.writers.clear();
    heard.statuses.clear();
    heard.other = 0;
  }
};

// The listener is registered with PUBLICATION_MATCHED in the mask. get_listener returns the
// caller's own record address, so that record must stay alive while the writer uses it.
TEST_F(WriterListeners, PublicationMatchedReachesTheCallbackWithTheWriterAndStatus) {
  DDS_DataWriterListener listener{};
  listener.on_publication_matched = on_matched;
  DDS_DataWriter* w =
      DDS_Publisher_create_datawriter(c_publisher, c_topic, nullptr, &listener, DDS_PUBLICATION_MATCHED_STATUS);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(DDS_DataWriter_get_listener(w), &listener);

  // The checks run right after the reader is created, so the callback is expected to have run by
  // then: once, with current 1, total 1 and the new reader's handle.
  ZORVEX::DataReader* r = reliable_reader();
  {
    std::lock_guard<std::mutex> g(heard.lock);
    ASSERT_EQ(heard.statuses.size(), 1u);
    EXPECT_EQ(heard.writers[0], w);
    EXPECT_EQ(heard.statuses[0].current_count, 1);
    EXPECT_EQ(heard.statuses[0].total_count, 1);
    EXPECT_TRUE(same_handle(heard.statuses[0].last_subscription_handle, r->get_instance_handle()));
  }

  // A new record replaces the old one; the old one hears nothing more.
  DDS_DataWriterListener elsewhere{};
  elsewhere.on_publication_matched = on_matched_elsewhere;
  EXPECT_EQ(DDS_DataWriter_set_listener(w, &elsewhere, DDS_PUBLICATION_MATCHED_STATUS), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataWriter_get_listener(w), &elsewhere);
  // Deleting the reader unmatches it, which reaches only the replacement record: other goes to 1
  // while statuses stay at 1.
  ASSERT_EQ(subscriber->delete_datareader(r), ZORVEX::RETCODE_OK);
  {
    std::lock_guard<std::mutex> g(heard.lock);
    EXPECT_EQ(heard.other, 1);
    EXPECT_EQ(heard.statuses.size(), 1u);
  }

  // Not in the mask: not called.
  EXPECT_EQ(DDS_DataWriter_set_listener(w, &listener, DDS_STATUS_MASK_NONE), DDS_RETCODE_OK);
  // A new match with the record back in place but an empty mask adds no status.
  reliable_reader();
  std::lock_guard<std::mutex> g(heard.lock);
  EXPECT_EQ(heard.statuses.size(), 1u);
}

// A null record, and a record whose fields are all null, each leave every status unheard even with
// all bits in the mask.
TEST_F(WriterListeners, ANullRecordOrFieldCallsNothing) {
  DDS_DataWriter* w = DDS_Publisher_create_datawriter(c_publisher, c_topic, nullptr, nullptr, DDS_STATUS_MASK_ALL);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(DDS_DataWriter_get_listener(w), nullptr);
  DDS_DataWriterListener empty{};
  DDS_DataWriter* quiet = DDS_Publisher_create_datawriter(c_publisher, c_topic, nullptr, &empty, DDS_STATUS_MASK_ALL);
  EXPECT_EQ(DDS_DataWriter_get_listener(quiet), &empty);
  reliable_reader();  // matches both, calls nothing
  std::lock_guard<std::mutex> g(heard.lock);
  EXPECT_TRUE(heard.statuses.empty());
}

// Setting the publisher's listener answers UNSUPPORTED and installs nothing, so a later match
// calls no callback.
TEST_F(WriterListeners, ThePublishersOwnListenerFunctionsAnswerConstants) {
  DDS_PublisherListener listener{};
  listener.on_publication_matched = on_matched;
  EXPECT_EQ(DDS_Publisher_set_listener(c_publisher, &listener, DDS_STATUS_MASK_ALL), DDS_RETCODE_UNSUPPORTED);
  EXPECT_EQ(DDS_Publisher_get_listener(c_publisher), nullptr);
  c_writer();
  reliable_reader();
  std::lock_guard<std::mutex> g(heard.lock);
  EXPECT_TRUE(heard.statuses.empty());  // nothing was installed
}

// Resume before suspend and end before begin answer PRECONDITION_NOT_MET. Each pair done in order
// answers OK.
TEST_F(Writers, PublicationControlPassesTheCoresAnswers) {
  EXPECT_EQ(DDS_Publisher_resume_publications(c_publisher), DDS_RETCODE_PRECONDITION_NOT_MET);
  EXPECT_EQ(DDS_Publisher_suspend_publications(c_publisher), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Publisher_resume_publications(c_publisher), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Publisher_end_coherent_changes(c_publisher), DDS_RETCODE_PRECONDITION_NOT_MET);
  EXPECT_EQ(DDS_Publisher_begin_coherent_changes(c_publisher), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Publisher_end_coherent_changes(c_publisher), DDS_RETCODE_OK);
}

}  // namespace
