/* What makes a creator answer NULL, from a C program as the headers list it:
 * each refusal next to the call that succeeds once its cause is removed. */
#include <stddef.h>

#include <quillmarc/dds_c.h>

#include "check.h"

typedef struct Reading {
  DDS_Long sensor; /* the key */
  DDS_Double value;
} Reading;

/* Registers Reading, keyed on sensor, under the type name "Reading", so that each test's topics
   can name that type; each test passes its own domain id, 41 to 44. */
static DDS_DomainParticipant* participant_with_type(DDS_DomainId_t domain) {
  const ZORVEX_TypeDescriptor type = ZORVEX_KEYED_TYPE(Reading, sensor);
  DDS_DomainParticipant* p = DDS_DomainParticipantFactory_create_participant(
      DDS_DomainParticipantFactory_get_instance(), domain, DDS_DOMAINPARTICIPANT_QOS_DEFAULT, NULL,
      DDS_STATUS_MASK_NONE);
  CHECK(DDS_DomainParticipant_registe_type(p, "Reading", &type) == DDS_RETCODE_OK);
  return p;
}

/* Contained entities are deleted first: a DDS factory refuses to delete a participant that still
   holds topics, publishers or subscribers. */
static void end(DDS_DomainParticipant* p) {
  CHECK(DDS_DomainParticipant_delete_contained_entities(p) == DDS_RETCODE_OK);
  CHECK(DDS_DomainParticipantFactory_delete_participant(DDS_DomainParticipantFactory_get_instance(), p) ==
        DDS_RETCODE_OK);
}

/* Inconsistent QoS: each case spoils the members that topic, writer and
 * reader records share, starting from what _initialize writes. */
typedef struct Spoil {
  const char* what;
  /* One function per case takes the three members that topic, writer and reader records share, so
     the same spoil can be applied to each kind of record. */
  void (*apply)(DDS_HistoryQosPolicy* history, DDS_ResourceLimitsQosPolicy* limits, DDS_Duration_t* deadline);
} Spoil;

static void depth_zero(DDS_HistoryQosPolicy* h, DDS_ResourceLimitsQosPolicy* l, DDS_Duration_t* d) {
  (void)l, (void)d;
  h->depth = 0;
}
static void depth_over_limit(DDS_HistoryQosPolicy* h, DDS_ResourceLimitsQosPolicy* l, DDS_Duration_t* d) {
  (void)d;
  /* A depth of 5 exceeds the 4 samples allowed per instance. */
  h->depth = 5;
  l->max_samples_per_instance = 4;
}
static void limit_zero(DDS_HistoryQosPolicy* h, DDS_ResourceLimitsQosPolicy* l, DDS_Duration_t* d) {
  (void)h, (void)d;
  l->max_instances = 0;
}
static void per_instance_over_total(DDS_HistoryQosPolicy* h, DDS_ResourceLimitsQosPolicy* l, DDS_Duration_t* d) {
  (void)h, (void)d;
  /* A per-instance limit of 4 exceeds the total of 3 samples. */
  l->max_samples = 3;
  l->max_samples_per_instance = 4;
}
static void negative_seconds(DDS_HistoryQosPolicy* h, DDS_ResourceLimitsQosPolicy* l, DDS_Duration_t* d) {
  (void)h, (void)l;
  d->sec = -1;
}
static void nanoseconds_of_a_second(DDS_HistoryQosPolicy* h, DDS_ResourceLimitsQosPolicy* l, DDS_Duration_t* d) {
  (void)h, (void)l;
  /* 10^9 ns is a whole second, one past the largest nanosecond count a duration may hold. */
  d->nanosec = 1000000000u;
}

static const Spoil spoils[] = {
    {"KEEP_LAST depth 0", depth_zero},
    {"depth above max_samples_per_instance", depth_over_limit},
    {"a limit of 0", limit_zero},
    {"max_samples_per_instance above max_samples", per_instance_over_total},
    {"a negative duration", negative_seconds},
    {"a duration of 10^9 ns", nanoseconds_of_a_second},
};

/* Returns true only when all three creators answer NULL. The && stops at the first creator that
   succeeds, so the later ones are not tried. The topic is named "Other", not "Readings", so its
   refusal cannot come from the name already being in use. */
static DDS_Boolean all_refused(DDS_DomainParticipant* p, DDS_Topic* topic, DDS_Publisher* publisher,
                               DDS_Subscriber* subscriber, const DDS_TopicQos* topic_qos,
                               const DDS_DataWriterQos* writer_qos, const DDS_DataReaderQos* reader_qos) {
  return DDS_DomainParticipant_create_topic(p, "Other", "Reading", topic_qos, NULL, 0) == NULL &&
         DDS_Publisher_create_datawriter(publisher, topic, writer_qos, NULL, 0) == NULL &&
         DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic), reader_qos, NULL, 0) ==
             NULL;
}

static void inconsistent_qos(void) {
  DDS_DomainParticipant* p = participant_with_type(41);
  DDS_Topic* topic = DDS_DomainParticipant_create_topic(p, "Readings", "Reading", DDS_TOPIC_QOS_DEFAULT, NULL, 0);
  DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(p, DDS_PUBLISHER_QOS_DEFAULT, NULL, 0);
  DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(p, DDS_SUBSCRIBER_QOS_DEFAULT, NULL, 0);
  DDS_TopicQos topic_qos;
  DDS_DataWriterQos writer_qos;
  DDS_DataReaderQos reader_qos;
  size_t i;

  /* Each case reinitializes the three records, so it starts from the defaults rather than from the
     previous case's spoil. Each case is then finalized. */
  for (i = 0; i < sizeof spoils / sizeof spoils[0]; ++i) {
    DDS_TopicQos_initialize(&topic_qos);
    DDS_DataWriterQos_initialize(&writer_qos);
    DDS_DataReaderQos_initialize(&reader_qos);
    spoils[i].apply(&topic_qos.history, &topic_qos.resource_limits, &topic_qos.deadline.period);
    spoils[i].apply(&writer_qos.history, &writer_qos.resource_limits, &writer_qos.deadline.period);
    spoils[i].apply(&reader_qos.history, &reader_qos.resource_limits, &reader_qos.deadline.period);
    /* A case that is not refused is reported by its name and counted in check_failures, which main
       returns; the loop then goes on to the remaining cases. */
    if (!all_refused(p, topic, publisher, subscriber, &topic_qos, &writer_qos, &reader_qos)) {
      fprintf(stderr, "not refused: %s\n", spoils[i].what);
      ++check_failures;
    }
    DDS_TopicQos_finalize(&topic_qos);
    DDS_DataWriterQos_finalize(&writer_qos);
    DDS_DataReaderQos_finalize(&reader_qos);
  }

  /* The durability service follows the history rules; the reader's filter
   * may not outlast a deadline that is not 0 s. */
  DDS_TopicQos_initialize(&topic_qos);
  DDS_DataWriterQos_initialize(&writer_qos);
  DDS_DataReaderQos_initialize(&reader_qos);
  /* Each record now gets a different cause. The topic and writer get a durability-service depth of
     0. The reader gets a filter separation of 2 s that outlasts its 1 s deadline. A single
     all_refused check therefore covers three distinct refusals. */
  topic_qos.durability_service.history_depth = 0;
  writer_qos.durability_service.history_depth = 0;
  reader_qos.deadline.period.sec = 1;
  reader_qos.time_based_filter.minimum_separation.sec = 2;
  CHECK(all_refused(p, topic, publisher, subscriber, &topic_qos, &writer_qos, &reader_qos));

  /* A kind outside its enumeration keeps the core's default: no refusal. */
  topic_qos.durability_service.history_depth = 1;
  writer_qos.durability_service.history_depth = 1;
  reader_qos.deadline.period.sec = 0;
  /* 5 lies outside the history kind enumeration. The creators below must still succeed, since an
     unknown kind falls back to the core's default. */
  topic_qos.history.kind = (DDS_HistoryQosPolicyKind)5;
  writer_qos.history.kind = (DDS_HistoryQosPolicyKind)5;
  reader_qos.history.kind = (DDS_HistoryQosPolicyKind)5;
  CHECK(DDS_DomainParticipant_create_topic(p, "Other", "Reading", &topic_qos, NULL, 0) != NULL);
  CHECK(DDS_Publisher_create_datawriter(publisher, topic, &writer_qos, NULL, 0) != NULL);
  CHECK(DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic), &reader_qos, NULL, 0) !=
        NULL);
  DDS_TopicQos_finalize(&topic_qos);
  DDS_DataWriterQos_finalize(&writer_qos);
  DDS_DataReaderQos_finalize(&reader_qos);
  end(p);
}

/* Publisher and subscriber records hold nothing the core refuses. */
static void groups_are_never_refused(void) {
  DDS_DomainParticipant* p = participant_with_type(42);
  DDS_PublisherQos publisher_qos;
  DDS_SubscriberQos subscriber_qos;
  DDS_PublisherQos_initialize(&publisher_qos);
  DDS_SubscriberQos_initialize(&subscriber_qos);
  /* 7 lies outside the access-scope enumeration. Both creators must still answer a non-NULL
     object. */
  publisher_qos.presentation.access_scope = (DDS_PresentationQosPolicyAccessScopeKind)7;
  subscriber_qos.presentation.access_scope = (DDS_PresentationQosPolicyAccessScopeKind)7;
  CHECK(DDS_DomainParticipant_create_publisher(p, &publisher_qos, NULL, 0) != NULL);
  CHECK(DDS_DomainParticipant_create_subscriber(p, &subscriber_qos, NULL, 0) != NULL);
  DDS_PublisherQos_finalize(&publisher_qos);
  DDS_SubscriberQos_finalize(&subscriber_qos);
  end(p);
}

/* Names, types and whose topic it is. */
static void topics_and_endpoints(void) {
  DDS_DomainParticipant* p = participant_with_type(43);
  /* Both participants join domain 43 and each makes a topic named "Readings". Topic names are
     checked per participant, so the second creation succeeds. */
  DDS_DomainParticipant* other = participant_with_type(43);
  DDS_Topic* topic = DDS_DomainParticipant_create_topic(p, "Readings", "Reading", DDS_TOPIC_QOS_DEFAULT, NULL, 0);
  DDS_Topic* foreign =
      DDS_DomainParticipant_create_topic(other, "Readings", "Reading", DDS_TOPIC_QOS_DEFAULT, NULL, 0);
  DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(p, DDS_PUBLISHER_QOS_DEFAULT, NULL, 0);
  DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(p, DDS_SUBSCRIBER_QOS_DEFAULT, NULL, 0);
  DDS_CStringSequence* parameters = DDS_CStringSequence_create();
  DDS_ContentFilteredTopic* filtered;
  DDS_Duration_t no_wait = {0, 0};

  CHECK(topic != NULL && foreign != NULL);
  /* Three refusals: a type name no participant registered, an empty topic name, and a second
     "Readings" in the same participant. */
  CHECK(DDS_DomainParticipant_create_topic(p, "Unregistered", "Unknown", DDS_TOPIC_QOS_DEFAULT, NULL, 0) == NULL);
  CHECK(DDS_DomainParticipant_create_topic(p, "", "Reading", DDS_TOPIC_QOS_DEFAULT, NULL, 0) == NULL);
  CHECK(DDS_DomainParticipant_create_topic(p, "Readings", "Reading", DDS_TOPIC_QOS_DEFAULT, NULL, 0) == NULL);

  /* The filter expression is arbitrary text, and the creator still accepts it. */
  filtered = DDS_DomainParticipant_create_contentfilteredtopic(p, "Some", topic, "any text at all", parameters);
  CHECK(filtered != NULL);
  /* Topics and content-filtered topics share one name space. "Some" now blocks both kinds, and a
     filtered topic cannot take "Readings". */
  CHECK(DDS_DomainParticipant_create_topic(p, "Some", "Reading", DDS_TOPIC_QOS_DEFAULT, NULL, 0) == NULL);
  CHECK(DDS_DomainParticipant_create_contentfilteredtopic(p, "Some", topic, "x", parameters) == NULL);
  CHECK(DDS_DomainParticipant_create_contentfilteredtopic(p, "Readings", topic, "x", parameters) == NULL);
  CHECK(DDS_DomainParticipant_create_contentfilteredtopic(p, "", topic, "x", parameters) == NULL);
  /* The related topic must belong to the creating participant. One from the other participant is
     refused, just as NULL is. */
  CHECK(DDS_DomainParticipant_create_contentfilteredtopic(p, "Mine", foreign, "x", parameters) == NULL);
  CHECK(DDS_DomainParticipant_create_contentfilteredtopic(p, "Mine", NULL, "x", parameters) == NULL);

  CHECK(DDS_Publisher_create_datawriter(publisher, NULL, DDS_DATAWRITER_QOS_DEFAULT, NULL, 0) == NULL);
  /* Writers and readers are refused for a NULL topic and for a topic of another participant. */
  CHECK(DDS_Publisher_create_datawriter(publisher, foreign, DDS_DATAWRITER_QOS_DEFAULT, NULL, 0) == NULL);
  CHECK(DDS_Subscriber_create_datareader(subscriber, NULL, DDS_DATAREADER_QOS_DEFAULT, NULL, 0) == NULL);
  CHECK(DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(foreign),
                                         DDS_DATAREADER_QOS_DEFAULT, NULL, 0) == NULL);
  /* A reader on the content-filtered topic, looked up by name, is refused as well. */
  CHECK(DDS_Subscriber_create_datareader(subscriber, DDS_DomainParticipant_lookup_topicdescription(p, "Some"),
                                         DDS_DATAREADER_QOS_DEFAULT, NULL, 0) == NULL);
  /* The way to the other participant's topic: one of this participant's. */
  CHECK(DDS_DomainParticipant_find_topic(p, "Readings", &no_wait) == topic);
  /* The participant's own topic, found without waiting, is the same pointer that create_topic
     returned, and it accepts both a writer and a reader. */
  CHECK(DDS_Publisher_create_datawriter(publisher, topic, DDS_DATAWRITER_QOS_DEFAULT, NULL, 0) != NULL);
  CHECK(DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic),
                                         DDS_DATAREADER_QOS_DEFAULT, NULL, 0) != NULL);

  DDS_CStringSequence_destroy(parameters);
  end(other);
  end(p);
}

/* A registration the core refuses, and a topic name in use in another
 * participant with another type: made, and reported inconsistent. */
static void types(void) {
  const ZORVEX_TypeDescriptor other_layout = {sizeof(Reading), 0, 8};
  const ZORVEX_TypeDescriptor key_past_end = {sizeof(Reading), sizeof(Reading) - 2, 4};
  const ZORVEX_TypeDescriptor empty = {0, 0, 0};
  DDS_DomainParticipant* p = participant_with_type(44);
  DDS_DomainParticipant* other = participant_with_type(44);
  DDS_InconsistentTopicStatus status = {0, 0};
  DDS_Topic* topic;

  /* "Reading" is already registered in p with another layout, so registering it again with a
     different descriptor is refused as a precondition rather than as a bad parameter. */
  CHECK(DDS_DomainParticipant_registe_type(p, "Reading", &other_layout) == DDS_RETCODE_PRECONDITION_NOT_MET);
  /* Each refused registration leaves no type behind. That is why the topic of type "Wide" is
     refused at the end of this group. */
  CHECK(DDS_DomainParticipant_registe_type(p, "Wide", &key_past_end) == DDS_RETCODE_BAD_PARAMETER);
  CHECK(DDS_DomainParticipant_registe_type(p, "Empty", &empty) == DDS_RETCODE_BAD_PARAMETER);
  CHECK(DDS_DomainParticipant_registe_type(p, "", &other_layout) == DDS_RETCODE_BAD_PARAMETER);
  CHECK(DDS_DomainParticipant_registe_type(p, "Reading", NULL) == DDS_RETCODE_BAD_PARAMETER);
  CHECK(DDS_DomainParticipant_create_topic(p, "Wide", "Wide", DDS_TOPIC_QOS_DEFAULT, NULL, 0) == NULL);

  /* The other participant registers a differently laid out type under "Other" and uses it for
     "Readings". */
  CHECK(DDS_DomainParticipant_registe_type(other, "Other", &other_layout) == DDS_RETCODE_OK);
  CHECK(DDS_DomainParticipant_create_topic(other, "Readings", "Other", DDS_TOPIC_QOS_DEFAULT, NULL, 0) != NULL);
  /* p can still make "Readings" with its own type. The mismatch shows up only in the
     inconsistent-topic status. The status starts at zero, so a count of 1 must have been written
     by the call. */
  topic = DDS_DomainParticipant_create_topic(p, "Readings", "Reading", DDS_TOPIC_QOS_DEFAULT, NULL, 0);
  CHECK(topic != NULL);
  CHECK(DDS_Topic_get_inconsistent_topic_status(topic, &status) == DDS_RETCODE_OK);
  CHECK(status.total_count == 1);
  end(other);
  end(p);
}

/* The groups run in order, each on its own participants. The exit status is the number of failed
   checks, so 0 means everything passed. */
int main(void) {
  inconsistent_qos();
  groups_are_never_refused();
  topics_and_endpoints();
  types();
  return check_failures;
}
