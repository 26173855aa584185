// Calls into the library while a thread ends: from the destructor of one of
// its pthread keys, which runs after its C++ thread_local objects are gone,
// and from the destructor of a thread_local made before the thread's first
// call. Each thread last asks a reader for its listener (as a callback does
// to reach its state), so the library still keeps a share of that listener
// for the thread when the teardown call comes; afterwards the listener must
// still be the reader's and still be called (AddressSanitizer watches the
// listener's memory).
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <thread>

#include "quillmarc/dds_c.h"

namespace {

struct Reading {
  DDS_Long sensor;
  DDS_Long value;
};

std::atomic<int> heard{0};
void hear(DDS_DataReader*) { ++heard; }
const DDS_DataReaderListener listener = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, hear, nullptr};

DDS_DataReader* reader_of_thread = nullptr;

// A call that takes the engine as any call does, and finds nothing.
void one_more_call() {
  DDS_SampleSequence* data = DDS_SampleSequence_create();
  DDS_SampleInfoSequence* infos = DDS_SampleInfoSequence_create();
  EXPECT_EQ(DDS_DataReader_take(reader_of_thread, data, infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_NO_DATA);
  DDS_SampleInfoSequence_destroy(infos);
  DDS_SampleSequence_destroy(data);
}

void* key_value = &heard;  // any non-null value arms a key's destructor
void call_from_key_destructor(void*) { one_more_call(); }

struct CallsWhenDestroyed {
  bool armed = false;
  ~CallsWhenDestroyed() {
    if (armed) one_more_call();
  }
};
thread_local CallsWhenDestroyed calls_when_destroyed;

class ThreadTeardown : public ::testing::Test {
 protected:
  void SetUp() override {
    const ZORVEX_TypeDescriptor type = ZORVEX_KEYED_TYPE(Reading, sensor);
    participant_ = DDS_DomainParticipantFactory_create_participant(DDS_DomainParticipantFactory_get_instance(), 0,
                                                                   DDS_DOMAINPARTICIPANT_QOS_DEFAULT, nullptr,
                                                                   DDS_STATUS_MASK_NONE);
    ASSERT_EQ(DDS_DomainParticipant_registe_type(participant_, "Reading", &type), DDS_RETCODE_OK);
    DDS_Topic* topic = DDS_DomainParticipant_create_topic(participant_, "Readings", "Reading", DDS_TOPIC_QOS_DEFAULT,
                                                          nullptr, DDS_STATUS_MASK_NONE);
    writer_ = DDS_Publisher_create_datawriter(
        DDS_DomainParticipant_create_publisher(participant_, DDS_PUBLISHER_QOS_DEFAULT, nullptr, DDS_STATUS_MASK_NONE),
        topic, DDS_DATAWRITER_QOS_DEFAULT, nullptr, DDS_STATUS_MASK_NONE);
    reader_of_thread = DDS_Subscriber_create_datareader(
        DDS_DomainParticipant_create_subscriber(participant_, DDS_SUBSCRIBER_QOS_DEFAULT, nullptr,
                                                DDS_STATUS_MASK_NONE),
        DDS_Topic_as_topicdescription(topic), DDS_DATAREADER_QOS_DEFAULT, &listener, DDS_DATA_AVAILABLE_STATUS);
    ASSERT_NE(writer_, nullptr);
    ASSERT_NE(reader_of_thread, nullptr);
  }

  void TearDown() override {
    EXPECT_EQ(DDS_DomainParticipant_delete_contained_entities(participant_), DDS_RETCODE_OK);
    EXPECT_EQ(
        DDS_DomainParticipantFactory_delete_participant(DDS_DomainParticipantFactory_get_instance(), participant_),
        DDS_RETCODE_OK);
  }

  // The thread is gone: the reader still has its listener, which still hears.
  void expect_listener_intact() {
    EXPECT_EQ(DDS_DataReader_get_listener(reader_of_thread), &listener);
    const int before = heard;
    const Reading r{1, 2};
    ASSERT_EQ(DDS_DataWriter_write(writer_, &r, &DDS_HANDLE_NIL), DDS_RETCODE_OK);
    EXPECT_EQ(heard, before + 1);
  }

  DDS_DomainParticipant* participant_ = nullptr;
  DDS_DataWriter* writer_ = nullptr;
};

TEST_F(ThreadTeardown, ACallFromAPthreadKeyDestructorLeavesTheListenerAlone) {
  pthread_key_t key;
  ASSERT_EQ(pthread_key_create(&key, call_from_key_destructor), 0);
  std::thread([&] {
    pthread_setspecific(key, key_value);
    EXPECT_EQ(DDS_DataReader_get_listener(reader_of_thread), &listener);
  }).join();
  pthread_key_delete(key);
  expect_listener_intact();
}

TEST_F(ThreadTeardown, ACallFromAnEarlierThreadLocalsDestructorLeavesTheListenerAlone) {
  std::thread([&] {
    calls_when_destroyed.armed = true;  // made now, before the thread's first call
    EXPECT_EQ(DDS_DataReader_get_listener(reader_of_thread), &listener);
  }).join();
  expect_listener_intact();
}

// A get_listener from the teardown keeps its share until the thread is
// really gone, even when the library's own teardown already ran.
TEST_F(ThreadTeardown, AGetListenerFromAPthreadKeyDestructorIsReleasedAfterIt) {
  pthread_key_t key;
  ASSERT_EQ(
      pthread_key_create(&key, [](void*) { EXPECT_EQ(DDS_DataReader_get_listener(reader_of_thread), &listener); }), 0);
  std::thread([&] {
    pthread_setspecific(key, key_value);
    EXPECT_EQ(DDS_DataReader_get_listener(reader_of_thread), &listener);
  }).join();
  pthread_key_delete(key);
  expect_listener_intact();
  // Replaced now, the listener goes once no thread keeps a share: with the
  // teardown's share left behind, AddressSanitizer's leak check would say so.
  ASSERT_EQ(DDS_DataReader_set_listener(reader_of_thread, nullptr, DDS_STATUS_MASK_NONE), DDS_RETCODE_OK);
}

}  // namespace
