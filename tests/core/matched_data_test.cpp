// What a matched writer and reader learn of each other: a reader's
// matched-publication data carries the policies of the writer, its
// publisher and its topic, a writer's matched-subscription data those of
// the reader, its subscriber and its topic.
#include <array>
#include <utility>

#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

// The QoS a case gives each side's entities before they are made.
struct Offered {
    // These are default-constructed, so a case changes only what it sets. The test passes them to
    // create_topic, create_publisher and create_datawriter on the writing participant.
    TopicQos topic;
    PublisherQos publisher;
    DataWriterQos writer;
};
// This is the reading side's counterpart, passed to create_topic, create_subscriber and
// create_datareader on the reading participant.
struct Requested {
    TopicQos topic;
    SubscriberQos subscriber;
    DataReaderQos reader;
};

using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

// Durations and keys have no ==; as pairs and arrays they compare and print.
std::pair<int32_t, uint32_t> at(const Duration_t& d) { return {d.sec, d.nanosec}; }
// Copies the key's first three elements into an array, so two keys compare with == and gtest can
// print them when a check fails.
std::array<int32_t, 3> key_of(const BuiltinTopicKey_t& k) { return {k.value[0], k.value[1], k.value[2]}; }

// A policy set to other than its default on one side or both (compatible,
// and different on the two sides where the policy allows, so that a side
// shown the wrong one's value fails), and what the other side must see.
struct MatchedCase {
    const char* name;
    // Either setter may be null, and that side then keeps its default QoS.
    std::function<void(Offered&)> offer;
    std::function<void(Requested&)> request;
    // Either check may be null when the case has nothing to check on that side. Such a case still
    // goes through the name and key checks every case shares.
    std::function<void(const PublicationBuiltinTopicData&)> publication;    // as the reader sees it
    std::function<void(const SubscriptionBuiltinTopicData&)> subscription;  // as the writer sees it
};

// gtest uses this to print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const MatchedCase& c, std::ostream* os) { *os << c.name; }

// Each entry becomes one test instance, named by its name field. Where both sides set a value, the
// two differ but stay compatible. For example, a deadline of 1 s offered against 2 s requested
// meets the DDS rule that the offered period is no longer than the requested one. A side shown the
// other's value therefore fails.
const MatchedCase matched_cases[] = {
    {"Durability", [](Offered& o) { o.writer.durability.kind = TRANSIENT_DURABILITY_QOS; },
     [](Requested& r) { r.reader.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(p.durability.kind, TRANSIENT_DURABILITY_QOS); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(s.durability.kind, TRANSIENT_LOCAL_DURABILITY_QOS); }},
    {"DurabilityService",
     [](Offered& o) {
         // In order: cleanup delay {5, 250}, KEEP_ALL, history depth 3, max samples 30, max
         // instances 10, max samples per instance 3. The checks below read them back in the same
         // order. Only the reader's view is checked, because this policy is offered by writers
         // alone.
         o.writer.durability_service = {{5, 250}, KEEP_ALL_HISTORY_QOS, 3, 30, 10, 3};
     },
     nullptr,
     [](const PublicationBuiltinTopicData& p) {
         const DurabilityServiceQosPolicy& d = p.durability_service;
         // at turns both durations into pairs, since Duration_t has no ==.
         EXPECT_EQ(at(d.service_cleanup_delay), at({5, 250}));
         EXPECT_EQ(d.history_kind, KEEP_ALL_HISTORY_QOS);
         EXPECT_EQ(d.history_depth, 3);
         EXPECT_EQ(d.max_samples, 30);
         EXPECT_EQ(d.max_instances, 10);
         EXPECT_EQ(d.max_samples_per_instance, 3);
     },
     nullptr},
    {"Deadline", [](Offered& o) { o.writer.deadline.period = {1, 0}; },
     [](Requested& r) { r.reader.deadline.period = {2, 0}; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(at(p.deadline.period), at({1, 0})); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(at(s.deadline.period), at({2, 0})); }},
    {"LatencyBudget", [](Offered& o) { o.writer.latency_budget.duration = {0, 5000000}; },
     [](Requested& r) { r.reader.latency_budget.duration = {0, 50000000}; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(at(p.latency_budget.duration), at({0, 5000000})); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(at(s.latency_budget.duration), at({0, 50000000})); }},
    {"Liveliness", [](Offered& o) { o.writer.liveliness = {MANUAL_BY_TOPIC_LIVELINESS_QOS, {3, 0}}; },
     [](Requested& r) { r.reader.liveliness = {MANUAL_BY_PARTICIPANT_LIVELINESS_QOS, {4, 0}}; },
     [](const PublicationBuiltinTopicData& p) {
         // MANUAL_BY_TOPIC offered is at least as strict as MANUAL_BY_PARTICIPANT requested, and a
         // 3 s lease is within 4 s, so the two sides still match.
         EXPECT_EQ(p.liveliness.kind, MANUAL_BY_TOPIC_LIVELINESS_QOS);
         EXPECT_EQ(at(p.liveliness.lease_duration), at({3, 0}));
     },
     [](const SubscriptionBuiltinTopicData& s) {
         EXPECT_EQ(s.liveliness.kind, MANUAL_BY_PARTICIPANT_LIVELINESS_QOS);
         EXPECT_EQ(at(s.liveliness.lease_duration), at({4, 0}));
     }},
    // A writer is reliable by default; its blocking time is what differs.
    {"Reliability", [](Offered& o) { o.writer.reliability = {RELIABLE_RELIABILITY_QOS, {2, 0}}; },
     [](Requested& r) { r.reader.reliability = {RELIABLE_RELIABILITY_QOS, {0, 7000000}}; },
     [](const PublicationBuiltinTopicData& p) {
         // The reader asks for RELIABLE, which the writer must offer. The 2 s and 7 ms blocking
         // times are what tells the two sides apart.
         EXPECT_EQ(p.reliability.kind, RELIABLE_RELIABILITY_QOS);
         EXPECT_EQ(at(p.reliability.max_blocking_time), at({2, 0}));
     },
     [](const SubscriptionBuiltinTopicData& s) {
         EXPECT_EQ(s.reliability.kind, RELIABLE_RELIABILITY_QOS);
         EXPECT_EQ(at(s.reliability.max_blocking_time), at({0, 7000000}));
     }},
    {"Lifespan", [](Offered& o) { o.writer.lifespan.duration = {30, 0}; }, nullptr,
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(at(p.lifespan.duration), at({30, 0})); }, nullptr},
    {"UserData", [](Offered& o) { o.writer.user_data.value = {1, 2, 3}; },
     [](Requested& r) { r.reader.user_data.value = {9, 8}; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(p.user_data.value, (Bytes{1, 2, 3})); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(s.user_data.value, (Bytes{9, 8})); }},
    {"Ownership", [](Offered& o) { o.writer.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS; },
     [](Requested& r) { r.reader.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(p.ownership.kind, EXCLUSIVE_OWNERSHIP_QOS); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(s.ownership.kind, EXCLUSIVE_OWNERSHIP_QOS); }},
    {"OwnershipStrength",
     [](Offered& o) {
         // The strength goes with EXCLUSIVE ownership, and the reader asks for EXCLUSIVE too,
         // because ownership kinds must be equal to match.
         o.writer.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS;
         o.writer.ownership_strength.value = 42;
     },
     [](Requested& r) { r.reader.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(p.ownership_strength.value, 42); }, nullptr},
    {"DestinationOrder", [](Offered& o) { o.writer.destination_order.kind = BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS; },
     [](Requested& r) { r.reader.destination_order.kind = BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS; },
     [](const PublicationBuiltinTopicData& p) {
         // Both sides set BY_SOURCE_TIMESTAMP, so both see the same value and the check confirms
         // only that the non-default kind is carried.
         EXPECT_EQ(p.destination_order.kind, BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS);
     },
     [](const SubscriptionBuiltinTopicData& s) {
         EXPECT_EQ(s.destination_order.kind, BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS);
     }},
    {"Presentation", [](Offered& o) { o.publisher.presentation = {GROUP_PRESENTATION_QOS, true, true}; },
     [](Requested& r) { r.subscriber.presentation = {TOPIC_PRESENTATION_QOS, true, false}; },
     [](const PublicationBuiltinTopicData& p) {
         // The writer offers GROUP scope with coherent and ordered access. That covers the
         // reader's request for TOPIC scope with coherent but unordered access.
         EXPECT_EQ(p.presentation.access_scope, GROUP_PRESENTATION_QOS);
         EXPECT_TRUE(p.presentation.coherent_access);
         EXPECT_TRUE(p.presentation.ordered_access);
     },
     [](const SubscriptionBuiltinTopicData& s) {
         EXPECT_EQ(s.presentation.access_scope, TOPIC_PRESENTATION_QOS);
         EXPECT_TRUE(s.presentation.coherent_access);
         EXPECT_FALSE(s.presentation.ordered_access);
     }},
    {"Partition", [](Offered& o) { o.publisher.partition.name = {"north", "east"}; },
     [](Requested& r) { r.subscriber.partition.name = {"east", "south"}; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(p.partition.name, (Names{"north", "east"})); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(s.partition.name, (Names{"east", "south"})); }},
    {"TopicData", [](Offered& o) { o.topic.topic_data.value = {5, 6}; },
     [](Requested& r) { r.topic.topic_data.value = {7}; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(p.topic_data.value, (Bytes{5, 6})); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(s.topic_data.value, (Bytes{7})); }},
    {"GroupData", [](Offered& o) { o.publisher.group_data.value = {1}; },
     [](Requested& r) { r.subscriber.group_data.value = {2, 2}; },
     [](const PublicationBuiltinTopicData& p) { EXPECT_EQ(p.group_data.value, (Bytes{1})); },
     [](const SubscriptionBuiltinTopicData& s) { EXPECT_EQ(s.group_data.value, (Bytes{2, 2})); }},
    {"TimeBasedFilter", nullptr, [](Requested& r) { r.reader.time_based_filter.minimum_separation = {0, 1000000}; },
     nullptr,
     [](const SubscriptionBuiltinTopicData& s) {
         // Only readers carry a time-based filter, so only the writer's view of the reader is
         // checked. The filter is 1 ms.
         EXPECT_EQ(at(s.time_based_filter.minimum_separation), at({0, 1000000}));
     }},
};

class MatchedData : public Engine, public ::testing::WithParamInterface<MatchedCase> {};

// Each side on a participant and topic of its own, so that neither can be
// shown its own participant's key or its own topic's data.
TEST_P(MatchedData, EachSideSeesTheOtherSidesPolicies) {
    // The case supplies the QoS and the checks. The entities themselves are made fresh in this
    // test rather than taken from the fixture.
    const MatchedCase& c = GetParam();
    Offered offered;
    Requested requested;
    // Null setters are skipped, so that side keeps the default-constructed QoS.
    if (c.offer) c.offer(offered);
    if (c.request) c.request(requested);
    // Both participants join the fixture's domain, which they must do to meet.
    DomainParticipant* writing = join(domain);
    DomainParticipant* reading = join(domain);
    // The two topics share their names but not their QoS objects, so each side's topic data can
    // differ.
    Topic* writer_topic = writing->create_topic("Readings", "Sample", offered.topic, nullptr, 0);
    Topic* reader_topic = reading->create_topic("Readings", "Sample", requested.topic, nullptr, 0);
    ASSERT_NE(writer_topic, nullptr);
    ASSERT_NE(reader_topic, nullptr);
    Publisher* pub = writing->create_publisher(offered.publisher, nullptr, 0);
    Subscriber* sub = reading->create_subscriber(requested.subscriber, nullptr, 0);
    ASSERT_NE(pub, nullptr);
    ASSERT_NE(sub, nullptr);
    DataWriter* w = pub->create_datawriter(writer_topic, offered.writer, nullptr, 0);
    DataReader* r = sub->create_datareader(reader_topic, requested.reader, nullptr, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(r, nullptr);
    std::vector<InstanceHandle_t> matched;
    ASSERT_EQ(w->get_matched_subscriptions(matched), RETCODE_OK);
    // This guard stops the test if the case's QoS keep the sides from matching, before any data
    // lookup can fail for that reason.
    ASSERT_EQ(matched, std::vector<InstanceHandle_t>{r->get_instance_handle()}) << "the case's QoS do not match";

    PublicationBuiltinTopicData publication;
    // Each side asks for the other by the other's instance handle.
    ASSERT_EQ(r->get_matched_publication_data(publication, w->get_instance_handle()), RETCODE_OK);
    SubscriptionBuiltinTopicData subscription;
    ASSERT_EQ(w->get_matched_subscription_data(subscription, r->get_instance_handle()), RETCODE_OK);
    // The case's checks run first. The checks below hold for every case.
    if (c.publication) c.publication(publication);
    if (c.subscription) c.subscription(subscription);

    // Whatever the case: the names, and keys that name each endpoint and
    // its own participant as the participant's built-in data does.
    EXPECT_EQ(publication.topic_name, "Readings");
    EXPECT_EQ(publication.type_name, "Sample");
    EXPECT_EQ(subscription.topic_name, "Readings");
    EXPECT_EQ(subscription.type_name, "Sample");
    ParticipantBuiltinTopicData writing_data, reading_data;
    // Each participant's discovered data about the other gives the key the endpoints'
    // participant_key fields must equal.
    ASSERT_EQ(reading->get_discovered_participant_data(writing_data, writing->get_instance_handle()), RETCODE_OK);
    ASSERT_EQ(writing->get_discovered_participant_data(reading_data, reading->get_instance_handle()), RETCODE_OK);
    EXPECT_EQ(key_of(publication.participant_key), key_of(writing_data.key));
    EXPECT_EQ(key_of(subscription.participant_key), key_of(reading_data.key));
    const std::array<int32_t, 3> unset{};
    EXPECT_NE(key_of(publication.key), unset);
    EXPECT_NE(key_of(subscription.key), unset);
    // Each endpoint key is checked against the other endpoint's key and against its own
    // participant's key.
    EXPECT_NE(key_of(publication.key), key_of(subscription.key));
    EXPECT_NE(key_of(publication.key), key_of(publication.participant_key));
    EXPECT_NE(key_of(subscription.key), key_of(subscription.participant_key));
}

// Test names come from the cases' name fields, so these must stay valid gtest names made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Policies, MatchedData, ::testing::ValuesIn(matched_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
