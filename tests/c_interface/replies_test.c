/* A request/reply pair in C: two readers, each answering from its
 * on_data_available on the other one's topic, pass one value back and
 * forth 100000 times. A write made inside a callback delivers its sample at
 * once, and the callbacks it causes run once the callback that wrote it has
 * returned, on the same thread: the exchange needs the stack of one
 * callback, not one per message. The first write is made on a thread with a
 * 256 KiB stack. Each reader must hear its values once each and in order. */
#include <pthread.h>
#include <string.h>

#include <quillmarc/dds_c.h>

#include "check.h"

#define EXCHANGES 100000

typedef struct Message {
  DDS_Long key;
  DDS_Long value;
} Message;

typedef struct Replier {
  DDS_DataWriter* reply;
  DDS_Long next;  /* the value it is to hear next */
  long heard;
  long out_of_order;
} Replier;

static DDS_ReturnCode_t send_value(DDS_DataWriter* writer, DDS_Long value) {
  Message out;
  out.key = 1;
  out.value = value;
  return DDS_DataWriter_write(writer, &out, &DDS_HANDLE_NIL);
}

static void on_data_available(DDS_DataReader* reader) {
  Replier* self = DDS_DataReader_get_listener(reader)->listener_data;
  DDS_SampleSequence* data = DDS_SampleSequence_create();
  DDS_SampleInfoSequence* infos = DDS_SampleInfoSequence_create();
  size_t i;
  if (DDS_DataReader_take(reader, data, infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                          DDS_ANY_INSTANCE_STATE) == DDS_RETCODE_OK) {
    for (i = 0; i < DDS_SampleSequence_size(data); ++i) {
      const Message* in = *DDS_SampleSequence_at(data, i);
      if (in->value != self->next) ++self->out_of_order;
      self->next = in->value + 2;
      ++self->heard;
      if (in->value + 1 < EXCHANGES) CHECK(send_value(self->reply, in->value + 1) == DDS_RETCODE_OK);
    }
    CHECK(DDS_DataReader_return_loan(reader, data, infos) == DDS_RETCODE_OK);
  }
  DDS_SampleInfoSequence_destroy(infos);
  DDS_SampleSequence_destroy(data);
}

static void* first_request(void* writer) {
  CHECK(send_value(writer, 0) == DDS_RETCODE_OK);
  return NULL;
}

int main(void) {
  const ZORVEX_TypeDescriptor type = ZORVEX_KEYED_TYPE(Message, key);
  const char* topics[2] = {"Requests", "Replies"};
  DDS_DomainParticipantFactory* factory = DDS_DomainParticipantFactory_get_instance();
  DDS_DomainParticipant* participant =
      DDS_DomainParticipantFactory_create_participant(factory, 0, DDS_DOMAINPARTICIPANT_QOS_DEFAULT, NULL, 0);
  DDS_Publisher* publisher;
  DDS_Subscriber* subscriber;
  DDS_DataWriter* writers[2];
  DDS_DataReaderListener records[2];
  Replier repliers[2];
  pthread_attr_t small_stack;
  pthread_t thread;
  int i;

  CHECK(DDS_DomainParticipant_registe_type(participant, "Message", &type) == DDS_RETCODE_OK);
  publisher = DDS_DomainParticipant_create_publisher(participant, DDS_PUBLISHER_QOS_DEFAULT, NULL, 0);
  subscriber = DDS_DomainParticipant_create_subscriber(participant, DDS_SUBSCRIBER_QOS_DEFAULT, NULL, 0);
  for (i = 0; i < 2; ++i) {
    DDS_Topic* topic =
        DDS_DomainParticipant_create_topic(participant, topics[i], "Message", DDS_TOPIC_QOS_DEFAULT, NULL, 0);
    writers[i] = DDS_Publisher_create_datawriter(publisher, topic, DDS_DATAWRITER_QOS_DEFAULT, NULL, 0);
    memset(&records[i], 0, sizeof records[i]);
    records[i].listener_data = &repliers[i];
    records[i].on_data_available = on_data_available;
    CHECK(DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic),
                                           DDS_DATAREADER_QOS_DEFAULT, &records[i],
                                           DDS_DATA_AVAILABLE_STATUS) != NULL);
  }
  /* The requests' reader hears 0, 2, 4 ... and replies; the replies' reader
   * hears 1, 3, 5 ... and requests again. */
  for (i = 0; i < 2; ++i) {
    repliers[i].reply = writers[1 - i];
    repliers[i].next = i;
    repliers[i].heard = 0;
    repliers[i].out_of_order = 0;
  }

  CHECK(pthread_attr_init(&small_stack) == 0);
  CHECK(pthread_attr_setstacksize(&small_stack, 256 * 1024) == 0);
  CHECK(pthread_create(&thread, &small_stack, first_request, writers[0]) == 0);
  CHECK(pthread_join(thread, NULL) == 0);
  pthread_attr_destroy(&small_stack);

  for (i = 0; i < 2; ++i) {
    CHECK(repliers[i].heard == EXCHANGES / 2);
    CHECK(repliers[i].out_of_order == 0);
  }
  CHECK(DDS_DomainParticipant_delete_contained_entities(participant) == DDS_RETCODE_OK);
  CHECK(DDS_DomainParticipantFactory_delete_participant(factory, participant) == DDS_RETCODE_OK);
  return check_failures;
}
