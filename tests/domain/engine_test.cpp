// The factory, participant and topic functions as users see them, through
// the exported C functions on the stand-in core: participants, types and
// topics made, found and deleted; QoS set through the core and read back;
// the QoS default sentinels; listeners installed, read back and called.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "binding/c_records.h"
#include "binding/record_walk.h"
#include "quillmarc/dds_c.h"
#include "zorvex/zorvex.h"

namespace {

struct Reading {
  int32_t sensor;  // the key
  int32_t value;
};

// Each call hands out a new domain id from an atomic counter that starts at 7100, so the first
// call gives 7100 and the next 7101. Tests that share the factory singleton therefore never see
// each other's participants.
DDS_DomainId_t fresh_domain() {
  static std::atomic<DDS_DomainId_t> next{7100};
  return next++;
}

// Shorthand for the factory singleton that every test in this file goes through.
DDS_DomainParticipantFactory* factory() { return DDS_DomainParticipantFactory_get_instance(); }

// Every member changed from its default, yet consistent for the stand-in:
// no bounded limit under another.
void vary_consistently(DDS_TopicQos& q) {
  // The overload for DDS_TopicQos is a non-template exact match, so it wins over the template
  // below. After vary_all, both max_samples limits are set unlimited, because the core refuses a
  // bounded limit that sits under another, as max_samples 2 under max_samples_per_instance 3 shows
  // further down.
  walk::vary_all(q);
  q.resource_limits.max_samples = DDS_LENGTH_UNLIMITED;
  q.durability_service.max_samples = DDS_LENGTH_UNLIMITED;
}
// The other QoS kinds have no interlocking limits here, so varying every member is enough.
template <class Qos>
void vary_consistently(Qos& q) {
  walk::vary_all(q);
}

// A participant on a domain of its own with the Reading type registered;
// everything it holds is deleted at the end.
class OnTheStandIn : public ::testing::Test {
 protected:
  // The ASSERT inside SetUp ends the test before its body runs when the participant cannot be
  // made.
  void SetUp() override {
    domain = fresh_domain();
    participant = join(domain);
    ASSERT_NE(participant, nullptr);
  }
  // Contained entities are deleted first, because delete_participant answers PRECONDITION_NOT_MET
  // while children remain. A test that deletes a participant itself must take it out of
  // participants, or it would be deleted twice here.
  void TearDown() override {
    for (DDS_DomainParticipant* p : participants) {
      EXPECT_EQ(DDS_DomainParticipant_delete_contained_entities(p), DDS_RETCODE_OK);
      EXPECT_EQ(DDS_DomainParticipantFactory_delete_participant(factory(), p), DDS_RETCODE_OK);
    }
  }

  // Creates a participant with the factory's default QoS, no listener and mask 0. It records the
  // participant before registering the type, so TearDown still deletes it if registration fails.
  // When creation fails it returns nullptr and records nothing.
  DDS_DomainParticipant* join(DDS_DomainId_t d, const ZORVEX_TypeDescriptor& type = reading_type) {
    DDS_DomainParticipant* p = DDS_DomainParticipantFactory_create_participant(factory(), d, nullptr, nullptr, 0);
    if (p == nullptr) return nullptr;
    participants.push_back(p);
    // The registration result is only checked with EXPECT, so a failed registration still returns
    // the participant.
    EXPECT_EQ(DDS_DomainParticipant_registe_type(p, "Reading", &type), DDS_RETCODE_OK);
    return p;
  }

  // Makes the "Readings" topic of type "Reading". DDS_TOPIC_QOS_DEFAULT is read at call time, so a
  // test that repoints it changes what this passes. A second call on the same participant returns
  // nullptr because the name is taken.
  DDS_Topic* readings(DDS_DomainParticipant* p, const DDS_TopicListener* listener = nullptr,
                      DDS_StatusMask mask = 0) {
    return DDS_DomainParticipant_create_topic(p, "Readings", "Reading", DDS_TOPIC_QOS_DEFAULT, listener, mask);
  }

  // Keyed on sensor; this is the default type for join, so every participant it makes has
  // "Reading" registered with this layout.
  static constexpr ZORVEX_TypeDescriptor reading_type = ZORVEX_KEYED_TYPE(Reading, sensor);
  DDS_DomainId_t domain = 0;
  DDS_DomainParticipant* participant = nullptr;
  // Every participant the fixture is responsible for, whether made by join or pushed by a test;
  // TearDown walks it in order.
  std::vector<DDS_DomainParticipant*> participants;
};

// ---------------------------------------------------------------------------
// Factory and participants.

TEST(Factory, IsTheCoresSingletonAndOutlivesFinalize) {
  DDS_DomainParticipantFactory* f = DDS_DomainParticipantFactory_get_instance();
  EXPECT_EQ(f, DDS_DomainParticipantFactory_get_instance());
  // The C handle and the core factory share one address, which later tests rely on when they
  // reinterpret_cast C handles to core objects.
  EXPECT_EQ(reinterpret_cast<void*>(f), static_cast<void*>(ZORVEX::DomainParticipantFactory::get_instance()));
  // Finalizing is refused, so the singleton stays valid for every later test.
  EXPECT_EQ(DDS_DomainParticipantFactory_finalize_instance(), DDS_RETCODE_UNSUPPORTED);

  const DDS_DomainId_t d = fresh_domain();
  DDS_DomainParticipant* p = DDS_DomainParticipantFactory_create_participant(f, d, nullptr, nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(DDS_DomainParticipantFactory_lookup_participant(f, d), p);
  EXPECT_EQ(DDS_DomainParticipant_get_domain_id(p), d);
  DDS_DomainParticipant* variable = p;
  // The handle is passed by value, so the call cannot null the caller's copy; the check below
  // confirms it.
  EXPECT_EQ(DDS_DomainParticipantFactory_delete_participant(f, variable), DDS_RETCODE_OK);
  EXPECT_EQ(variable, p);  // the caller's variable stays
  // Once deleted, the participant can no longer be found on its domain.
  EXPECT_EQ(DDS_DomainParticipantFactory_lookup_participant(f, d), nullptr);
}

TEST(Factory, WhatTheStandInDoesNotProvideAnswersItsOwnCodeAndLeaksNoBridge) {
  // A zero-initialized listener record, passed only to show that the profile call ignores it and
  // returns nullptr.
  DDS_DomainParticipantListener listener{};
  EXPECT_EQ(DDS_DomainParticipantFactory_create_participant_with_qos_profile(factory(), fresh_domain(), "lib",
                                                                            "profile", "qos", &listener, 0),
            nullptr);
  // XML loading and profile lookups answer UNSUPPORTED rather than reaching any other code.
  EXPECT_EQ(DDS_DomainParticipantFactory_load_qos_from_xml(factory(), "qos.xml"), DDS_RETCODE_UNSUPPORTED);
  CTopicQos qos;
  EXPECT_EQ(DDS_DomainParticipantFactory_get_topic_qos_from_profile(factory(), qos.get(), "lib", "profile", nullptr),
            DDS_RETCODE_UNSUPPORTED);
}

TEST(Factory, ItsQosDecidesWhetherNewParticipantsStartEnabled) {
  // The record is pre-filled through nested braces before get_qos overwrites it; autoenable starts
  // at 1 in the factory QoS.
  DDS_DomainParticipantFactoryQos qos{{1}};
  ASSERT_EQ(DDS_DomainParticipantFactory_get_qos(factory(), &qos), DDS_RETCODE_OK);
  EXPECT_EQ(qos.entity_factory.autoenable_created_entities, 1);
  qos.entity_factory.autoenable_created_entities = 0;
  ASSERT_EQ(DDS_DomainParticipantFactory_set_qos(factory(), &qos), DDS_RETCODE_OK);
  // back is pre-filled the same way, so a 0 read at the next check can only come from get_qos.
  DDS_DomainParticipantFactoryQos back{{1}};
  EXPECT_EQ(DDS_DomainParticipantFactory_get_qos(factory(), &back), DDS_RETCODE_OK);
  EXPECT_EQ(back.entity_factory.autoenable_created_entities, 0);

  // Made while autoenable is 0, so this participant starts disabled.
  DDS_DomainParticipant* p = DDS_DomainParticipantFactory_create_participant(factory(), fresh_domain(), nullptr,
                                                                             nullptr, 0);
  // The factory QoS is restored before the ASSERT on p. A failed ASSERT returns at once and would
  // otherwise leave every later participant starting disabled.
  qos.entity_factory.autoenable_created_entities = 1;
  ASSERT_EQ(DDS_DomainParticipantFactory_set_qos(factory(), &qos), DDS_RETCODE_OK);
  ASSERT_NE(p, nullptr);
  // A disabled participant answers NOT_ENABLED until enable is called, and OK after that.
  EXPECT_EQ(DDS_DomainParticipant_assert_liveliness(p), DDS_RETCODE_NOT_ENABLED);
  EXPECT_EQ(DDS_DomainParticipant_enable(p), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_assert_liveliness(p), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipantFactory_delete_participant(factory(), p), DDS_RETCODE_OK);
}

TEST(Factory, TheParticipantSentinelSelectsTheFactorysDefault) {
  // defaults becomes the factory default. marker is what the sentinel will point at, and mine is
  // an explicit QoS; each carries distinct user_data so the source of a result can be told apart.
  CParticipantQos defaults, marker, mine, back;
  bytes(defaults->user_data.value) = {1, 2};
  bytes(marker->user_data.value) = {9};
  bytes(mine->user_data.value) = {5};
  ASSERT_EQ(DDS_DomainParticipantFactory_set_default_participant_qos(factory(), defaults.get()), DDS_RETCODE_OK);
  ASSERT_EQ(DDS_DomainParticipantFactory_get_default_participant_qos(factory(), back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(bytes(back->user_data.value), (std::vector<unsigned char>{1, 2}));

  // Makes and deletes a participant with the given QoS pointer, and returns the user_data the core
  // actually applied.
  auto user_data_of = [](const DDS_DomainParticipantQos* qos) {
    DDS_DomainParticipant* p =
        DDS_DomainParticipantFactory_create_participant(factory(), fresh_domain(), qos, nullptr, 0);
    CParticipantQos got;
    EXPECT_EQ(DDS_DomainParticipant_get_qos(p, got.get()), DDS_RETCODE_OK);
    EXPECT_EQ(DDS_DomainParticipantFactory_delete_participant(factory(), p), DDS_RETCODE_OK);
    return bytes(got->user_data.value);
  };
  // A null QoS selects the factory default, so the result is {1, 2}.
  EXPECT_EQ(user_data_of(nullptr), (std::vector<unsigned char>{1, 2}));
  // The sentinel is a variable. Once it points at marker, passing marker selects the default {1,
  // 2}, and marker's own {9} is never read. Any other pointer, like mine, is applied as given.
  DDS_DOMAINPARTICIPANT_QOS_DEFAULT = marker.get();
  EXPECT_EQ(user_data_of(marker.get()), (std::vector<unsigned char>{1, 2}));
  EXPECT_EQ(user_data_of(mine.get()), (std::vector<unsigned char>{5}));
  // Reset before marker goes out of scope, so the sentinel never points at a destroyed record.
  DDS_DOMAINPARTICIPANT_QOS_DEFAULT = nullptr;

  // Restores a freshly initialized default, because a later test compares an initialized record
  // with the factory default.
  CParticipantQos plain;
  EXPECT_EQ(DDS_DomainParticipantFactory_set_default_participant_qos(factory(), plain.get()), DDS_RETCODE_OK);
}

TEST_F(OnTheStandIn, AParticipantWithChildrenStaysUntilTheyAreDeleted) {
  DDS_Topic* topic = readings(participant);
  ASSERT_NE(topic, nullptr);
  DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(participant, nullptr, nullptr, 0);
  DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(participant, nullptr, nullptr, 0);
  ASSERT_NE(publisher, nullptr);
  ASSERT_NE(subscriber, nullptr);
  // The topic's instance handle lets contains_entity check membership before and after the
  // contained entities are deleted.
  const DDS_InstanceHandle_t topic_handle = DDS_Entity_get_instance_handle(DDS_Topic_as_entity(topic));
  EXPECT_EQ(DDS_DomainParticipant_contains_entity(participant, &topic_handle), 1);

  // Refused while the topic and subscriber remain, and also while the publisher remains.
  EXPECT_EQ(DDS_DomainParticipantFactory_delete_participant(factory(), participant),
            DDS_RETCODE_PRECONDITION_NOT_MET);
  // Deleting the publisher alone is not enough. delete_contained_entities then removes the topic
  // and subscriber, after which the topic is neither contained nor found by name.
  EXPECT_EQ(DDS_DomainParticipant_delete_publisher(participant, publisher), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_delete_contained_entities(participant), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_contains_entity(participant, &topic_handle), 0);
  EXPECT_EQ(DDS_DomainParticipant_lookup_topicdescription(participant, "Readings"), nullptr);
  EXPECT_EQ(DDS_DomainParticipantFactory_delete_participant(factory(), participant), DDS_RETCODE_OK);
  // The participant is already deleted here, so the list is cleared to keep TearDown from deleting
  // it again.
  participants.clear();
}

// ---------------------------------------------------------------------------
// Types and topics.

TEST_F(OnTheStandIn, TopicsAreMadeFoundLookedUpAndDeleted) {
  // Same size as Reading but a different descriptor, so registering it under the already
  // registered name "Reading" is refused.
  const ZORVEX_TypeDescriptor other_layout = {sizeof(Reading), 4, 4};
  EXPECT_EQ(DDS_DomainParticipant_registe_type(participant, "Reading", &other_layout),
            DDS_RETCODE_PRECONDITION_NOT_MET);
  // A topic on a type name never registered is not made.
  EXPECT_EQ(DDS_DomainParticipant_create_topic(participant, "Other", "Unregistered", nullptr, nullptr, 0), nullptr);

  DDS_Topic* topic = readings(participant);
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(readings(participant), nullptr);  // the name is taken
  // The topic's description view is the same object that lookup by name returns.
  DDS_TopicDescription* description = DDS_Topic_as_topicdescription(topic);
  EXPECT_STREQ(DDS_TopicDescription_get_name(description), "Readings");
  EXPECT_STREQ(DDS_TopicDescription_get_type_name(description), "Reading");
  EXPECT_EQ(DDS_TopicDescription_get_participant(description), participant);
  EXPECT_EQ(DDS_DomainParticipant_lookup_topicdescription(participant, "Readings"), description);
  EXPECT_EQ(DDS_DomainParticipant_lookup_topicdescription(participant, "Nothing"), nullptr);

  const DDS_Duration_t no_wait = {0, 0};
  // A zero timeout still finds a topic that already exists.
  EXPECT_EQ(DDS_DomainParticipant_find_topic(participant, "Readings", &no_wait), topic);
  // 20000000 ns is a 20 ms wait; the name never appears, so find_topic returns nullptr after the
  // wait.
  const DDS_Duration_t short_wait = {0, 20000000};
  EXPECT_EQ(DDS_DomainParticipant_find_topic(participant, "Nothing", &short_wait), nullptr);

  // Found once, created once: deleted twice.
  EXPECT_EQ(DDS_DomainParticipant_delete_topic(participant, topic), DDS_RETCODE_OK);
  // find_topic above added a second reference, so the first delete leaves the topic findable and
  // the second removes it.
  EXPECT_EQ(DDS_DomainParticipant_lookup_topicdescription(participant, "Readings"), description);
  EXPECT_EQ(DDS_DomainParticipant_delete_topic(participant, topic), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_lookup_topicdescription(participant, "Readings"), nullptr);
}

TEST_F(OnTheStandIn, AContentFilteredTopicKeepsItsParametersAndItsRelatedTopic) {
  DDS_Topic* topic = readings(participant);
  DDS_CStringSequence parameters;
  // set_names fills the C string sequence from the listed strings.
  set_names(parameters, {"3", "9"});
  DDS_ContentFilteredTopic* filtered =
      DDS_DomainParticipant_create_contentfilteredtopic(participant, "Filtered", topic, "sensor > %0", &parameters);
  ASSERT_NE(filtered, nullptr);
  EXPECT_EQ(DDS_ContentFilterTopic_get_related_topic(filtered), topic);

  DDS_CStringSequence got;
  // got starts with "old", so the result {"3", "9"} shows that get replaces the sequence's
  // contents rather than appending.
  set_names(got, {"old"});
  EXPECT_EQ(DDS_ContentFilteredTopic_get_expression_parameters(filtered, &got), DDS_RETCODE_OK);
  EXPECT_EQ(names(got), (std::vector<std::string>{"3", "9"}));
  // Setting a shorter list replaces the whole parameter list, from two entries to one.
  set_names(parameters, {"4"});
  EXPECT_EQ(DDS_ContentFilteredTopic_set_expression_parameters(filtered, &parameters), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_ContentFilteredTopic_get_expression_parameters(filtered, &got), DDS_RETCODE_OK);
  EXPECT_EQ(names(got), (std::vector<std::string>{"4"}));

  // Its topic description, found by name, answers the topic-description calls.
  DDS_TopicDescription* description = DDS_DomainParticipant_lookup_topicdescription(participant, "Filtered");
  ASSERT_NE(description, nullptr);
  EXPECT_STREQ(DDS_TopicDescription_get_name(description), "Filtered");
  // The filtered topic reports its related topic's type name.
  EXPECT_STREQ(DDS_TopicDescription_get_type_name(description), "Reading");

  // The topic cannot be deleted while the filtered topic still refers to it. Deleting the filtered
  // topic first lets it go.
  EXPECT_EQ(DDS_DomainParticipant_delete_topic(participant, topic), DDS_RETCODE_PRECONDITION_NOT_MET);
  EXPECT_EQ(DDS_DomainParticipant_delete_contentfilteredtopic(participant, filtered), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_delete_topic(participant, topic), DDS_RETCODE_OK);
}

TEST_F(OnTheStandIn, ABuiltinDescriptionOfTheParticipantAndItsTopic) {
  CParticipantQos qos;
  bytes(qos->user_data.value) = {4, 2};
  // The user_data set here is what the builtin participant data must report.
  ASSERT_EQ(DDS_DomainParticipant_set_qos(participant, qos.get()), DDS_RETCODE_OK);
  DDS_Topic* topic = readings(participant);

  CParticipantData participant_data;
  // The participant's own handle names it in its builtin data.
  const DDS_InstanceHandle_t own = DDS_Entity_get_instance_handle(DDS_DomainParticipant_as_entity(participant));
  EXPECT_EQ(DDS_DomainParticipant_get_discovered_participant_data(participant, participant_data.get(), &own),
            DDS_RETCODE_OK);
  EXPECT_EQ(bytes(participant_data->user_data.value), (std::vector<unsigned char>{4, 2}));

  CTopicData topic_data;
  const DDS_InstanceHandle_t topic_handle = DDS_Entity_get_instance_handle(DDS_Topic_as_entity(topic));
  EXPECT_EQ(DDS_DomainParticipant_get_discovered_topic_data(participant, topic_data.get(), &topic_handle),
            DDS_RETCODE_OK);
  EXPECT_EQ(static_cast<std::string&>(topic_data->name), "Readings");
  EXPECT_EQ(static_cast<std::string&>(topic_data->type_name), "Reading");
  // DDS_HANDLE_NIL names no topic and is refused as a bad parameter.
  EXPECT_EQ(DDS_DomainParticipant_get_discovered_topic_data(participant, topic_data.get(), &DDS_HANDLE_NIL),
            DDS_RETCODE_BAD_PARAMETER);

  DDS_InstanceHandle_tSequence handles;
  // Listing discovered topics and ignoring a participant both answer UNSUPPORTED.
  EXPECT_EQ(DDS_DomainParticipant_get_discovered_topics(participant, &handles), DDS_RETCODE_UNSUPPORTED);
  EXPECT_EQ(DDS_DomainParticipant_ignore_participant(participant, &own), DDS_RETCODE_UNSUPPORTED);
}

TEST(CurrentTime, IsTheSystemClockAndNeedsNoParticipant) {
  // Bracketed by the same clock: time() reads the coarse clock, which can
  // still show the last second just after the fine clock has moved on.
  const auto seconds_now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // Pre-filled with values the checks would reject, so a call that wrote nothing would fail. The
  // null participant is accepted because the time comes from the system clock alone.
  DDS_Time_t now = {-1, 1};
  const auto before = seconds_now();
  EXPECT_EQ(DDS_DomainParticipant_get_current_time(nullptr, &now), DDS_RETCODE_OK);
  // now.sec must lie between the seconds read just before and just after the call.
  EXPECT_GE(now.sec, before);
  EXPECT_LE(now.sec, seconds_now());
  // nanosec is always less than one second.
  EXPECT_LT(now.nanosec, 1000000000u);
}

// ---------------------------------------------------------------------------
// QoS through the core and back.

TEST_F(OnTheStandIn, EveryQosMemberSurvivesASetAndAGet) {
  // For each QoS kind, a varied record is set, read back and compared; differences counts the
  // members that differ, so 0 means every member survived.
  CParticipantQos p_in, p_out;
  vary_consistently(*p_in);
  EXPECT_EQ(DDS_DomainParticipant_set_qos(participant, p_in.get()), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_get_qos(participant, p_out.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*p_in, *p_out), 0);

  CPublisherQos pub_in, pub_out;
  vary_consistently(*pub_in);
  EXPECT_EQ(DDS_DomainParticipant_set_default_publisher_qos(participant, pub_in.get()), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_get_default_publisher_qos(participant, pub_out.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*pub_in, *pub_out), 0);

  CSubscriberQos sub_in, sub_out;
  vary_consistently(*sub_in);
  EXPECT_EQ(DDS_DomainParticipant_set_default_subscriber_qos(participant, sub_in.get()), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_get_default_subscriber_qos(participant, sub_out.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*sub_in, *sub_out), 0);

  CTopicQos topic_in, topic_out;
  vary_consistently(*topic_in);
  EXPECT_EQ(DDS_DomainParticipant_set_default_topic_qos(participant, topic_in.get()), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_get_default_topic_qos(participant, topic_out.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*topic_in, *topic_out), 0);

  // A record the core refuses: its code, and nothing changed.
  CTopicQos inconsistent, still;
  // max_samples 2 under max_samples_per_instance 3 is inconsistent. The set is refused, and the
  // earlier default topic_in is still what get returns.
  inconsistent->resource_limits.max_samples = 2;
  inconsistent->resource_limits.max_samples_per_instance = 3;
  EXPECT_EQ(DDS_DomainParticipant_set_default_topic_qos(participant, inconsistent.get()),
            DDS_RETCODE_INCONSISTENT_POLICY);
  EXPECT_EQ(DDS_DomainParticipant_get_default_topic_qos(participant, still.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*topic_in, *still), 0);
}

TEST_F(OnTheStandIn, ATopicKeepsTheQosItWasMadeWithAndTakesChangesToItsMutablePolicies) {
  CTopicQos made, back;
  vary_consistently(*made);
  // Made with the varied record, so every member must come back unchanged.
  DDS_Topic* topic = DDS_DomainParticipant_create_topic(participant, "Readings", "Reading", made.get(), nullptr, 0);
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(DDS_Topic_get_qos(topic, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*made, *back), 0);

  // topic_data, deadline, transport_priority and lifespan may change after creation, so this set
  // is accepted and read back exactly.
  bytes(made->topic_data.value) = {8, 8, 8};
  made->deadline.period = {3, 5};
  made->transport_priority.value = -4;
  made->lifespan.duration = {60, 0};
  EXPECT_EQ(DDS_Topic_set_qos(topic, made.get()), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Topic_get_qos(topic, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*made, *back), 0);

  // Flips reliability to whichever kind it was not, so the record surely changes a policy that is
  // fixed once the topic exists.
  made->reliability.kind = made->reliability.kind == DDS_RELIABLE_RELIABILITY_QOS ? DDS_BEST_EFFORT_RELIABILITY_QOS
                                                                                  : DDS_RELIABLE_RELIABILITY_QOS;
  EXPECT_EQ(DDS_Topic_set_qos(topic, made.get()), DDS_RETCODE_IMMUTABLE_POLICY);
}

TEST_F(OnTheStandIn, TheTopicSentinelSelectsTheParticipantsDefaultTopicQos) {
  CTopicQos defaults, marker, back;
  vary_consistently(*defaults);
  bytes(marker->topic_data.value) = {9};
  // The varied record becomes the participant's default topic QoS.
  ASSERT_EQ(DDS_DomainParticipant_set_default_topic_qos(participant, defaults.get()), DDS_RETCODE_OK);

  // A null QoS selects the participant's default, so the topic matches defaults exactly.
  DDS_Topic* first = DDS_DomainParticipant_create_topic(participant, "First", "Reading", nullptr, nullptr, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(DDS_Topic_get_qos(first, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*defaults, *back), 0);

  // With the sentinel pointing at marker, passing marker selects the default. It is reset right
  // after the create and before the ASSERT, so a failure cannot leave it pointing at a record
  // about to be destroyed.
  DDS_TOPIC_QOS_DEFAULT = marker.get();
  DDS_Topic* second = DDS_DomainParticipant_create_topic(participant, "Second", "Reading", marker.get(), nullptr, 0);
  DDS_TOPIC_QOS_DEFAULT = nullptr;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(DDS_Topic_get_qos(second, back.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*defaults, *back), 0);  // the marker's content was never read
}

TEST_F(OnTheStandIn, ThePublisherAndSubscriberSentinelsSelectTheParticipantsDefaults) {
  CPublisherQos pub_default;
  bytes(pub_default->group_data.value) = {1, 1};
  CSubscriberQos sub_default;
  set_names(sub_default->partition.name, {"north"});
  // Defaults with distinct group_data and partition, so publishers and subscribers made without a
  // QoS can be recognised.
  ASSERT_EQ(DDS_DomainParticipant_set_default_publisher_qos(participant, pub_default.get()), DDS_RETCODE_OK);
  ASSERT_EQ(DDS_DomainParticipant_set_default_subscriber_qos(participant, sub_default.get()), DDS_RETCODE_OK);

  DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(participant, nullptr, nullptr, 0);
  DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(participant, nullptr, nullptr, 0);
  ASSERT_NE(publisher, nullptr);
  ASSERT_NE(subscriber, nullptr);
  // Read back through the core: the publisher's and subscriber's own
  // functions are not this file's.
  ZORVEX::PublisherQos pub_got;
  ZORVEX::SubscriberQos sub_got;
  // The C handle shares its address with the core object, as the factory does, so the cast reads
  // the core's QoS directly.
  reinterpret_cast<ZORVEX::Publisher*>(publisher)->get_qos(pub_got);
  reinterpret_cast<ZORVEX::Subscriber*>(subscriber)->get_qos(sub_got);
  EXPECT_EQ(pub_got.group_data.value, (std::vector<unsigned char>{1, 1}));
  EXPECT_EQ(sub_got.partition.name, std::vector<std::string>{"north"});

  CPublisherQos mine;
  bytes(mine->group_data.value) = {2};
  // An explicit QoS overrides the participant's default: group_data becomes {2}, not {1, 1}.
  DDS_Publisher* other = DDS_DomainParticipant_create_publisher(participant, mine.get(), nullptr, 0);
  reinterpret_cast<ZORVEX::Publisher*>(other)->get_qos(pub_got);
  EXPECT_EQ(pub_got.group_data.value, std::vector<unsigned char>{2});
}

// dds_qos.h: _initialize writes the parent's initial default but for the
// three periods this core runs no timer for, which it leaves at 0 s.
TEST_F(OnTheStandIn, InitializeIsTheParentsDefaultButForThreeZeroPeriods) {
  DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(participant, nullptr, nullptr, 0);
  DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(participant, nullptr, nullptr, 0);
  // The parent's default holds infinite periods where a freshly initialized record holds 0 s.
  const DDS_Duration_t infinite{DDS_DURATION_INFINITE_SEC, DDS_DURATION_INFINITE_NSEC};

  // A freshly constructed C record holds what _initialize writes; participant, publisher and
  // subscriber records match the parent's default with no differences.
  CParticipantQos p_init, p_default;
  ASSERT_EQ(DDS_DomainParticipantFactory_get_default_participant_qos(factory(), p_default.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*p_init, *p_default), 0);
  CPublisherQos pub_init, pub_default;
  ASSERT_EQ(DDS_DomainParticipant_get_default_publisher_qos(participant, pub_default.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*pub_init, *pub_default), 0);
  CSubscriberQos sub_init, sub_default;
  ASSERT_EQ(DDS_DomainParticipant_get_default_subscriber_qos(participant, sub_default.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*sub_init, *sub_default), 0);

  CTopicQos topic_init, topic_default;
  ASSERT_EQ(DDS_DomainParticipant_get_default_topic_qos(participant, topic_default.get()), DDS_RETCODE_OK);
  // Exactly three members differ: deadline period, liveliness lease duration and lifespan
  // duration. Setting those three to infinite brings the count to 0.
  EXPECT_EQ(walk::differences(*topic_init, *topic_default), 3);
  topic_init->deadline.period = topic_init->liveliness.lease_duration = topic_init->lifespan.duration = infinite;
  EXPECT_EQ(walk::differences(*topic_init, *topic_default), 0);

  CWriterQos writer_init, writer_default;
  ASSERT_EQ(DDS_Publisher_get_default_datawriter_qos(publisher, writer_default.get()), DDS_RETCODE_OK);
  EXPECT_EQ(walk::differences(*writer_init, *writer_default), 3);
  writer_init->deadline.period = writer_init->liveliness.lease_duration = writer_init->lifespan.duration = infinite;
  EXPECT_EQ(walk::differences(*writer_init, *writer_default), 0);

  CReaderQos reader_init, reader_default;
  ASSERT_EQ(DDS_Subscriber_get_default_datareader_qos(subscriber, reader_default.get()), DDS_RETCODE_OK);
  // The reader QoS has no lifespan here, so only deadline and liveliness differ.
  EXPECT_EQ(walk::differences(*reader_init, *reader_default), 2);
  reader_init->deadline.period = reader_init->liveliness.lease_duration = infinite;
  EXPECT_EQ(walk::differences(*reader_init, *reader_default), 0);
}

// dds_qos.h: a lifespan of 0 s, as _initialize writes it, expires nothing
// here; a late TRANSIENT_LOCAL reader still gets the writer's sample.
TEST_F(OnTheStandIn, AZeroLifespanExpiresNothing) {
  DDS_Topic* topic = readings(participant);
  DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(participant, nullptr, nullptr, 0);
  DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(participant, nullptr, nullptr, 0);
  CWriterQos writer_qos;
  CReaderQos reader_qos;
  // Both sides use TRANSIENT_LOCAL, so a reader made after the write can still receive the sample.
  writer_qos->durability.kind = reader_qos->durability.kind = DDS_TRANSIENT_LOCAL_DURABILITY_QOS;
  // Confirms the writer really uses the initialized 0 s lifespan.
  ASSERT_EQ(writer_qos->lifespan.duration.sec, 0);
  DDS_DataWriter* writer = DDS_Publisher_create_datawriter(publisher, topic, writer_qos.get(), nullptr, 0);
  ASSERT_NE(writer, nullptr);
  const Reading sample{3, 30};
  // Written before any reader exists.
  ASSERT_EQ(DDS_DataWriter_write(writer, &sample, nullptr), DDS_RETCODE_OK);

  DDS_DataReader* reader = DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic),
                                                            reader_qos.get(), nullptr, 0);
  ASSERT_NE(reader, nullptr);
  Reading got{};
  DDS_SampleInfo info{};
  // The late reader takes the sample, so a 0 s lifespan did not expire it.
  ASSERT_EQ(DDS_DataReader_take_next_sample(reader, &got, &info), DDS_RETCODE_OK);
  EXPECT_EQ(got.value, 30);
}

// ---------------------------------------------------------------------------
// Listeners.

struct Heard {
  // Counts callbacks and keeps the arguments of the last one; tests reset it before use.
  int calls = 0;
  DDS_Topic* topic = nullptr;
  DDS_InconsistentTopicStatus status{};
};
// A global, because the C callback takes no user pointer through which to reach test state.
Heard heard;
// Copies the status, so the checks below read the values as they were when the callback ran.
void on_inconsistent(DDS_Topic* topic, DDS_InconsistentTopicStatus* status) {
  ++heard.calls;
  heard.topic = topic;
  heard.status = *status;
}

TEST_F(OnTheStandIn, ListenersAreReadBackAsTheRecordsLastInstalled) {
  // get_listener returns the exact record pointer last installed, not a copy, so pointer equality
  // is checked.
  DDS_DomainParticipantListener first{}, second{};
  DDS_DomainParticipant* p =
      DDS_DomainParticipantFactory_create_participant(factory(), fresh_domain(), nullptr, &first, 0);
  ASSERT_NE(p, nullptr);
  participants.push_back(p);
  EXPECT_EQ(DDS_DomainParticipant_get_listener(p), &first);
  EXPECT_EQ(DDS_DomainParticipant_set_listener(p, &second, DDS_STATUS_MASK_ALL), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_get_listener(p), &second);
  // A null listener with mask 0 removes it, and get then returns nullptr.
  EXPECT_EQ(DDS_DomainParticipant_set_listener(p, nullptr, 0), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DomainParticipant_get_listener(p), nullptr);
  EXPECT_EQ(DDS_DomainParticipant_get_listener(participant), nullptr);  // made with none

  DDS_TopicListener topic_first{}, topic_second{};
  // Made with mask 0, the listener is still stored and read back.
  DDS_Topic* topic = readings(participant, &topic_first, 0);
  EXPECT_EQ(DDS_Topic_get_listener(topic), &topic_first);
  EXPECT_EQ(DDS_Topic_set_listener(topic, &topic_second, DDS_INCONSISTENT_TOPIC_STATUS), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Topic_get_listener(topic), &topic_second);
}

TEST_F(OnTheStandIn, AnInconsistentTopicReachesTheTopicsListenerOrElseTheParticipants) {
  DDS_TopicListener listener{};
  listener.on_inconsistent_topic = on_inconsistent;
  // The topic's listener is installed for the inconsistent-topic status only.
  DDS_Topic* topic = readings(participant, &listener, DDS_INCONSISTENT_TOPIC_STATUS);
  ASSERT_NE(topic, nullptr);

  // Another participant of the domain names another layout "Reading".
  heard = {};
  // A layout different from Reading's, so the same type name now means two layouts in one domain.
  const ZORVEX_TypeDescriptor bigger = {64, 0, 4};
  DDS_DomainParticipantListener participant_listener{};
  participant_listener.on_inconsistent_topic = on_inconsistent;
  DDS_DomainParticipant* other = DDS_DomainParticipantFactory_create_participant(
      factory(), domain, nullptr, &participant_listener, DDS_INCONSISTENT_TOPIC_STATUS);
  ASSERT_NE(other, nullptr);
  participants.push_back(other);
  // Accepted because this participant has no "Reading" yet; the conflict appears only when the
  // topic is made.
  ASSERT_EQ(DDS_DomainParticipant_registe_type(other, "Reading", &bigger), DDS_RETCODE_OK);
  // Without its own listener, this topic's notice goes to its participant's listener.
  DDS_Topic* theirs = readings(other);  // no listener of its own
  ASSERT_NE(theirs, nullptr);

  EXPECT_EQ(heard.calls, 2);  // ours through its listener, theirs through their participant's
  // The last recorded call came from their topic.
  EXPECT_EQ(heard.topic, theirs);
  // The status copied in the callback shows one inconsistency, and one new since it was last read.
  EXPECT_EQ(heard.status.total_count, 1);
  EXPECT_EQ(heard.status.total_count_change, 1);

  // Pre-filled with -1, so fields the call left unwritten would fail the checks.
  DDS_InconsistentTopicStatus status{-1, -1};
  EXPECT_EQ(DDS_Topic_get_inconsistent_topic_status(topic, &status), DDS_RETCODE_OK);
  EXPECT_EQ(status.total_count, 1);
  EXPECT_EQ(status.total_count_change, 0);  // the callback has seen the change
}

}  // namespace
