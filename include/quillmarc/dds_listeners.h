/* Listener records: the C callbacks an entity calls when its statuses change.
 *
 * The application owns a record and must keep it valid while an entity uses
 * it; the library reads its fields anew at every callback and never changes
 * it. A NULL field ignores that event. A status pointer is valid only during
 * the call.
 *
 * Callbacks run on the thread whose call raised the event, inside that call,
 * which returns once they have returned: a reader's on_data_available (or
 * the on_data_on_readers that hears it) inside the DDS_DataWriter_write,
 * dispose or unregister of a writer of this process, on the writer's thread;
 * the matched statuses inside the create, delete or set_qos that matched or
 * unmatched; on_inconsistent_topic inside the create_topic of the other
 * topic. So a callback must not wait for a lock that the calling thread
 * holds around that call (a mutex held around DDS_DataWriter_write): it is
 * the same thread, and would wait for itself.
 *
 * A call made from inside a callback (a reply written from
 * on_data_available) delivers its samples at once, but the callbacks it
 * raises run after the current callback has returned, on the same thread,
 * in the order raised, before the outermost call returns. Callbacks do not
 * nest, so an exchange of replies of any length needs the stack of one. Nor
 * has such a callback run by the time the call returns: a reliable write
 * from a callback that finds a reader of this process full, where only a
 * callback raised on this thread would take from it, waits out the writer's
 * max_blocking_time and answers DDS_RETCODE_TIMEOUT.
 *
 * An entity stops using a record once the set_listener that replaces it, or
 * the delete of the entity, has returned DDS_RETCODE_OK: no callback through
 * it is running then (the call waits for those on other threads) and none
 * starts later, so the record and what its callbacks use may be freed at
 * once. The callback a set_listener or delete is made from is not waited
 * for; it may replace its own listener or delete its own entity, and goes
 * on. So do not replace a listener or delete its entity while holding a lock
 * that one of its callbacks waits for.
 *
 * A callback may replace another entity's listener or delete another
 * entity too, and that call waits for the callbacks of other threads
 * through the record it releases or about the entities it deletes. Where
 * one of those callbacks waits, directly or through further callbacks, for
 * the callback the call is made from (two callbacks on two threads, each
 * replacing the other's listener or deleting the other's entity), waiting
 * would never end: that call answers DDS_RETCODE_ILLEGAL_OPERATION instead
 * and changes nothing. The entity, its listener and its children stay as
 * they were, the record stays in use, and the call may be made again once
 * the callback it was made from has returned. Of the calls that close such
 * a circle, the last one made is refused, and the others complete. The
 * calls that can answer so are the entities' set_listener, the deletes of
 * readers, writers, publishers, subscribers, topics and participants, and
 * the delete_contained_entities of participants, publishers and
 * subscribers; a call made outside every callback is never refused.
 *
 * No event is lost to a listener change: one raised before a set_listener
 * whose callback had not yet been called when the record was replaced goes
 * to the listener installed then, and with none to hear it the status
 * stays set, for a status condition or a status getter to find. An event
 * tells of one change at most once: a status read or a callback made for it
 * resets it.
 *
 * listener_data is the application's own, and no callback receives it: a
 * callback is given the entity alone. It reaches its data by asking that
 * entity for the record installed on it:
 *
 *   static void on_data_available(DDS_DataReader* reader) {
 *     const DDS_DataReaderListener* self = DDS_DataReader_get_listener(reader);
 *     struct app_state* state = self->listener_data;
 *     ...
 *   }
 *
 * and DDS_DataWriter_get_listener(writer) and DDS_Topic_get_listener(topic)
 * the same. A callback of a parent's record that hears a child's event asks
 * the parent: DDS_Subscriber_get_listener(DDS_DataReader_get_subscriber(reader))
 * for a subscriber's record, DDS_DomainParticipant_get_listener() of the
 * participant that DDS_Subscriber_get_participant or
 * DDS_Publisher_get_participant answers for a participant's. A publisher's
 * record cannot be read back (DDS_Publisher_get_listener answers NULL): its
 * callbacks keep their state elsewhere, in a static variable for instance. */
#ifndef QUILLMARC_DDS_LISTENERS_H
#define QUILLMARC_DDS_LISTENERS_H

#include "dds_infrastructure.h"
#include "dds_status.h"

/* The reader callbacks, in the order of DDS_DataReaderListener. */
#define QUILLMARC_READER_LISTENER_FIELDS                                                     \
  void (*on_requested_deadline_missed)(DDS_DataReader * reader,                              \
                                       DDS_RequestedDeadlineMissedStatus * status);          \
  void (*on_requested_incompatible_qos)(DDS_DataReader * reader,                             \
                                        DDS_RequestedIncompatibleQosStatus * status);        \
  void (*on_sample_rejected)(DDS_DataReader * reader, DDS_SampleRejectedStatus * status);    \
  void (*on_sample_lost)(DDS_DataReader * reader, DDS_SampleLostStatus * status);            \
  void (*on_liveliness_changed)(DDS_DataReader * reader, DDS_LivelinessChangedStatus * status); \
  void (*on_data_available)(DDS_DataReader * reader);                                        \
  void (*on_subscription_matched)(DDS_DataReader * reader, DDS_SubscriptionMatchedStatus * status);

/* The writer callbacks, in the order of DDS_DataWriterListener. */
#define QUILLMARC_WRITER_LISTENER_FIELDS                                                     \
  void (*on_offered_deadline_missed)(DDS_DataWriter * writer,                                \
                                     DDS_OfferedDeadlineMissedStatus * status);              \
  void (*on_offered_incompatible_qos)(DDS_DataWriter * writer,                               \
                                      DDS_OfferedIncompatibleQosStatus * status);            \
  void (*on_liveliness_lost)(DDS_DataWriter * writer, DDS_LivelinessLostStatus * status);    \
  void (*on_publication_matched)(DDS_DataWriter * writer, DDS_PublicationMatchedStatus * status);

typedef struct DDS_DataReaderListener {
  void* listener_data;
  QUILLMARC_READER_LISTENER_FIELDS
} DDS_DataReaderListener;

/* A subscriber's listener also hears the events of its readers. */
typedef struct DDS_SubscriberListener {
  void* listener_data;
  QUILLMARC_READER_LISTENER_FIELDS
  void (*on_data_on_readers)(DDS_Subscriber* subscriber);
} DDS_SubscriberListener;

typedef struct DDS_DataWriterListener {
  void* listener_data;
  QUILLMARC_WRITER_LISTENER_FIELDS
} DDS_DataWriterListener;

/* A publisher's listener hears the events of its writers. */
typedef struct DDS_PublisherListener {
  void* listener_data;
  QUILLMARC_WRITER_LISTENER_FIELDS
} DDS_PublisherListener;

typedef struct DDS_TopicListener {
  void* listener_data;
  void (*on_inconsistent_topic)(DDS_Topic* topic, DDS_InconsistentTopicStatus* status);
} DDS_TopicListener;

/* A participant's listener hears the events of all its entities. */
typedef struct DDS_DomainParticipantListener {
  void* listener_data;
  void (*on_inconsistent_topic)(DDS_Topic* topic, DDS_InconsistentTopicStatus* status);
  QUILLMARC_WRITER_LISTENER_FIELDS
  QUILLMARC_READER_LISTENER_FIELDS
  void (*on_data_on_readers)(DDS_Subscriber* subscriber);
} DDS_DomainParticipantListener;

#endif
