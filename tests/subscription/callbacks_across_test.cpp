// Two readers whose on_data_available, each on its own writer's thread,
// replaces the other reader's listener or deletes the other reader, through
// the C interface. Each call would wait for the other's callback to return:
// one of them answers DDS_RETCODE_ILLEGAL_OPERATION and changes nothing,
// the other waits for that callback to return and answers DDS_RETCODE_OK.
// The refused call succeeds when made again outside the callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "quillmarc/dds_c.h"

namespace {

using namespace std::chrono_literals;

struct Reading {
  DDS_Long sensor;  // the key
  DDS_Long value;
};

enum class Act { replace, remove };

class CallbacksAcross : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<DDS_DomainId_t> next_domain{220};
    participant_ = DDS_DomainParticipantFactory_create_participant(factory(), next_domain++,
                                                                   DDS_DOMAINPARTICIPANT_QOS_DEFAULT, nullptr, 0);
    const ZORVEX_TypeDescriptor type = ZORVEX_KEYED_TYPE(Reading, sensor);
    ASSERT_EQ(DDS_DomainParticipant_registe_type(participant_, "Reading", &type), DDS_RETCODE_OK);
    DDS_Publisher* publisher =
        DDS_DomainParticipant_create_publisher(participant_, DDS_PUBLISHER_QOS_DEFAULT, nullptr, 0);
    subscriber_ = DDS_DomainParticipant_create_subscriber(participant_, DDS_SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
    const char* names[2] = {"Left", "Right"};
    for (int i = 0; i < 2; ++i) {
      DDS_Topic* topic =
          DDS_DomainParticipant_create_topic(participant_, names[i], "Reading", DDS_TOPIC_QOS_DEFAULT, nullptr, 0);
      writers_[i] = DDS_Publisher_create_datawriter(publisher, topic, DDS_DATAWRITER_QOS_DEFAULT, nullptr, 0);
      records_[i].listener_data = this;
      records_[i].on_data_available = on_data_available;
      readers_[i] = DDS_Subscriber_create_datareader(subscriber_, DDS_Topic_as_topicdescription(topic),
                                                     DDS_DATAREADER_QOS_DEFAULT, &records_[i],
                                                     DDS_DATA_AVAILABLE_STATUS);
      ASSERT_NE(readers_[i], nullptr);
    }
  }

  void TearDown() override {
    EXPECT_EQ(DDS_DomainParticipant_delete_contained_entities(participant_), DDS_RETCODE_OK);
    EXPECT_EQ(DDS_DomainParticipantFactory_delete_participant(factory(), participant_), DDS_RETCODE_OK);
  }

  static DDS_DomainParticipantFactory* factory() { return DDS_DomainParticipantFactory_get_instance(); }

  // Once both callbacks are inside, each acts on the other side's reader.
  static void on_data_available(DDS_DataReader* reader) {
    const DDS_DataReaderListener* record = DDS_DataReader_get_listener(reader);
    auto* self = static_cast<CallbacksAcross*>(record->listener_data);
    const int side = record == &self->records_[0] ? 0 : 1;
    if (self->arrived_[side].exchange(true)) return;
    ++self->inside_;
    while (self->inside_.load() < 2) std::this_thread::yield();
    self->answers_[side] = self->act(self->readers_[1 - side]);
  }

  DDS_ReturnCode_t act(DDS_DataReader* other) {
    return act_ == Act::replace ? DDS_DataReader_set_listener(other, nullptr, DDS_STATUS_MASK_NONE)
                                : DDS_Subscriber_delete_datareader(subscriber_, other);
  }

  // Each writer writes on a thread of its own; fails rather than hangs
  // should the callbacks wait for each other. Answers the side refused.
  int meet(Act act) {
    act_ = act;
    std::promise<void> done[2];
    std::thread writing[2];
    for (int i = 0; i < 2; ++i)
      writing[i] = std::thread([this, i, &done] {
        const Reading r{1, i};
        EXPECT_EQ(DDS_DataWriter_write(writers_[i], &r, &DDS_HANDLE_NIL), DDS_RETCODE_OK);
        done[i].set_value();
      });
    for (auto& d : done)
      if (d.get_future().wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the callbacks wait for each other";
        std::abort();  // a joined thread would hang the test program
      }
    for (auto& t : writing) t.join();
    const bool one_refused = (answers_[0] == DDS_RETCODE_OK && answers_[1] == DDS_RETCODE_ILLEGAL_OPERATION) ||
                             (answers_[0] == DDS_RETCODE_ILLEGAL_OPERATION && answers_[1] == DDS_RETCODE_OK);
    EXPECT_TRUE(one_refused) << answers_[0] << " " << answers_[1];
    return answers_[0] == DDS_RETCODE_OK ? 1 : 0;
  }

  DDS_DomainParticipant* participant_ = nullptr;
  DDS_Subscriber* subscriber_ = nullptr;
  DDS_DataWriter* writers_[2] = {};
  DDS_DataReader* readers_[2] = {};
  DDS_DataReaderListener records_[2] = {};
  Act act_ = Act::replace;
  std::atomic<int> inside_{0};
  std::atomic<bool> arrived_[2] = {false, false};
  DDS_ReturnCode_t answers_[2] = {DDS_RETCODE_OK, DDS_RETCODE_OK};
};

TEST_F(CallbacksAcross, ReadersReplacingEachOthersListenerAnswerOnceIllegalOperation) {
  DDS_DataReader* untouched = readers_[1 - meet(Act::replace)];
  const DDS_DataReaderListener* kept = untouched == readers_[0] ? &records_[0] : &records_[1];
  EXPECT_EQ(DDS_DataReader_get_listener(untouched), kept);
  EXPECT_EQ(DDS_DataReader_set_listener(untouched, nullptr, DDS_STATUS_MASK_NONE), DDS_RETCODE_OK);
}

TEST_F(CallbacksAcross, ReadersDeletingEachOtherAnswerOnceIllegalOperation) {
  DDS_DataReader* untouched = readers_[1 - meet(Act::remove)];
  EXPECT_EQ(DDS_Subscriber_delete_datareader(subscriber_, untouched), DDS_RETCODE_OK);
}

}  // namespace
