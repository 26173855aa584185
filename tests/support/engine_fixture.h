// A participant of the stand-in core on a domain of its own, with a keyed
// sample type, the topic "Readings", a publisher and a subscriber, made
// through the core's own interface; helpers to make endpoints and to take
// what a reader holds. The core's tests use the core's side alone. The tests
// of the C interface reach the same entities as C handles, make the endpoint
// under test through the C functions and its counterpart on the core; a
// program that calls none of the C helpers needs only the core's library.
#ifndef QUILLMARC_TESTS_SUPPORT_ENGINE_FIXTURE_H
#define QUILLMARC_TESTS_SUPPORT_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "binding/c_records.h"
#include "core/loan_sequence.h"
#include "quillmarc/dds_c.h"
#include "zorvex/zorvex.h"

struct Sample {
  int32_t id;  // the key
  int32_t value;
  char text[8];
};

inline Sample sample(int32_t id, int32_t value) {
  Sample s{};
  s.id = id;
  s.value = value;
  return s;
}

// One sample as a core reader took it.
struct Received {
  Sample data;
  ZORVEX::SampleInfo info;
};

inline ZORVEX::DomainId_t fresh_domain() {
  static std::atomic<ZORVEX::DomainId_t> next{100};
  return next++;
}

inline ZORVEX::DomainParticipantFactory* factory() { return ZORVEX::DomainParticipantFactory::get_instance(); }

// The C handle of a core entity, as the C interface hands it out.
template <class Handle, class Core>
Handle* c_handle_of(Core* object) {
  return reinterpret_cast<Handle*>(object);
}

// Reads or takes in the masks, copies out and returns the loan.
inline std::vector<Received> drain(ZORVEX::DataReader* r, bool take = true,
                                   ZORVEX::SampleStateMask sm = ZORVEX::ANY_SAMPLE_STATE,
                                   ZORVEX::ViewStateMask vm = ZORVEX::ANY_VIEW_STATE,
                                   ZORVEX::InstanceStateMask im = ZORVEX::ANY_INSTANCE_STATE) {
  LoanSequence<void*> data;
  LoanSequence<ZORVEX::SampleInfo> infos;
  const auto rc = take ? r->take(data, infos, ZORVEX::LENGTH_UNLIMITED, sm, vm, im)
                       : r->read(data, infos, ZORVEX::LENGTH_UNLIMITED, sm, vm, im);
  std::vector<Received> out;
  if (rc != ZORVEX::RETCODE_OK) {
    EXPECT_EQ(rc, ZORVEX::RETCODE_NO_DATA);
    return out;
  }
  for (int i = 0; i < data.length(); ++i) {
    Received got;
    std::memcpy(&got.data, data[i], sizeof(Sample));
    got.info = infos[i];
    out.push_back(got);
  }
  EXPECT_EQ(r->return_loan(data, infos), ZORVEX::RETCODE_OK);
  return out;
}

inline std::vector<int32_t> values_of(const std::vector<Received>& got) {
  std::vector<int32_t> v;
  for (const auto& g : got) v.push_back(g.data.value);
  return v;
}

// The two sequences of a read or take through the C interface, made and
// released as a C program does.
struct Loan {
  Loan() = default;
  Loan(const Loan&) = delete;
  Loan& operator=(const Loan&) = delete;
  ~Loan() {
    DDS_SampleSequence_destroy(data);
    DDS_SampleInfoSequence_destroy(infos);
  }
  size_t size() const { return DDS_SampleInfoSequence_size(infos); }
  const Sample& value(size_t i) const { return *static_cast<const Sample*>(*DDS_SampleSequence_at(data, i)); }
  const DDS_SampleInfo& info(size_t i) const { return *DDS_SampleInfoSequence_at(infos, i); }
  // The values, or -1 for a sample without data.
  std::vector<int32_t> values() const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < size(); ++i) out.push_back(info(i).valid_data ? value(i).value : -1);
    return out;
  }

  DDS_SampleSequence* data = DDS_SampleSequence_create();
  DDS_SampleInfoSequence* infos = DDS_SampleInfoSequence_create();
};

class Engine : public ::testing::Test {
 protected:
  using WriterQosEdit = std::function<void(ZORVEX::DataWriterQos&)>;
  using ReaderQosEdit = std::function<void(ZORVEX::DataReaderQos&)>;

  void SetUp() override {
    domain = fresh_domain();
    participant = join(domain);
    ASSERT_NE(participant, nullptr);
    topic = participant->create_topic("Readings", "Sample", ZORVEX::TOPIC_QOS_DEFAULT, nullptr, 0);
    ASSERT_NE(topic, nullptr);
    publisher = participant->create_publisher(ZORVEX::PUBLISHER_QOS_DEFAULT, nullptr, 0);
    subscriber = participant->create_subscriber(ZORVEX::SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
    ASSERT_NE(publisher, nullptr);
    ASSERT_NE(subscriber, nullptr);
    c_participant = c_handle_of<DDS_DomainParticipant>(participant);
    c_topic = c_handle_of<DDS_Topic>(topic);
    c_description = c_handle_of<DDS_TopicDescription>(static_cast<ZORVEX::TopicDescription*>(topic));
    c_publisher = c_handle_of<DDS_Publisher>(publisher);
    c_subscriber = c_handle_of<DDS_Subscriber>(subscriber);
  }

  void TearDown() override {
    for (ZORVEX::DomainParticipant* p : participants) {
      EXPECT_EQ(p->delete_contained_entities(), ZORVEX::RETCODE_OK);
      EXPECT_EQ(factory()->delete_participant(p), ZORVEX::RETCODE_OK);
    }
  }

  // A participant on `d` with the sample type registered.
  ZORVEX::DomainParticipant* join(ZORVEX::DomainId_t d) {
    auto* p = factory()->create_participant(d, ZORVEX::PARTICIPANT_QOS_DEFAULT, nullptr, 0);
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return nullptr;
    const ZORVEX::TypeDescriptor type = ZORVEX_KEYED_TYPE(Sample, id);
    EXPECT_EQ(p->register_type("Sample", &type), ZORVEX::RETCODE_OK);
    participants.push_back(p);
    return p;
  }

  ZORVEX::DataWriter* writer(const WriterQosEdit& edit = nullptr, ZORVEX::DataWriterListener* listener = nullptr,
                             ZORVEX::StatusMask mask = 0) {
    ZORVEX::DataWriterQos qos;
    if (edit) edit(qos);
    return publisher->create_datawriter(topic, qos, listener, mask);
  }

  // Readers keep all samples unless `edit` says otherwise.
  ZORVEX::DataReader* reader(const ReaderQosEdit& edit = nullptr, ZORVEX::DataReaderListener* listener = nullptr,
                             ZORVEX::StatusMask mask = 0) {
    ZORVEX::DataReaderQos qos;
    qos.history.kind = ZORVEX::KEEP_ALL_HISTORY_QOS;
    if (edit) edit(qos);
    return subscriber->create_datareader(topic, qos, listener, mask);
  }

  static ZORVEX::ReturnCode_t write(ZORVEX::DataWriter* w, int32_t id, int32_t value) {
    const Sample s = sample(id, value);
    return w->write(&s, ZORVEX::HANDLE_NIL);
  }
  static ZORVEX::ReturnCode_t dispose(ZORVEX::DataWriter* w, int32_t id) {
    const Sample s = sample(id, 0);
    return w->dispose(&s, ZORVEX::HANDLE_NIL);
  }

  // The core's side of a C endpoint under test: a writer that keeps every
  // sample, reliable unless told otherwise, and a reliable reader.
  ZORVEX::DataWriter* keep_all_writer(ZORVEX::ReliabilityQosPolicyKind reliability = ZORVEX::RELIABLE_RELIABILITY_QOS) {
    ZORVEX::DataWriter* w = writer([reliability](ZORVEX::DataWriterQos& qos) {
      qos.history.kind = ZORVEX::KEEP_ALL_HISTORY_QOS;
      qos.reliability.kind = reliability;
    });
    EXPECT_NE(w, nullptr);
    return w;
  }
  ZORVEX::DataReader* reliable_reader() {
    ZORVEX::DataReader* r =
        reader([](ZORVEX::DataReaderQos& qos) { qos.reliability.kind = ZORVEX::RELIABLE_RELIABILITY_QOS; });
    EXPECT_NE(r, nullptr);
    return r;
  }

  // Everything a core reader holds, one take_next_sample at a time.
  static std::vector<Received> take_next_samples(ZORVEX::DataReader* r) {
    std::vector<Received> all;
    Received got{};
    while (r->take_next_sample(&got.data, got.info) == ZORVEX::RETCODE_OK) {
      all.push_back(got);
      got = Received{};
    }
    return all;
  }

  // Endpoints made through the C interface: a writer with the publisher's
  // default QoS and no listener, and a reliable reader that keeps every
  // sample.
  DDS_DataWriter* c_writer() {
    DDS_DataWriter* w = DDS_Publisher_create_datawriter(c_publisher, c_topic, nullptr, nullptr, 0);
    EXPECT_NE(w, nullptr);
    return w;
  }
  DDS_DataReader* c_reader(const DDS_DataReaderListener* listener = nullptr, DDS_StatusMask mask = 0) {
    CReaderQos qos;
    qos->history.kind = DDS_KEEP_ALL_HISTORY_QOS;
    qos->reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
    DDS_DataReader* r = DDS_Subscriber_create_datareader(c_subscriber, c_description, qos.get(), listener, mask);
    EXPECT_NE(r, nullptr);
    return r;
  }

  ZORVEX::DomainId_t domain = 0;
  std::vector<ZORVEX::DomainParticipant*> participants;
  ZORVEX::DomainParticipant* participant = nullptr;
  ZORVEX::Topic* topic = nullptr;
  ZORVEX::Publisher* publisher = nullptr;
  ZORVEX::Subscriber* subscriber = nullptr;

  // The same entities as the C interface hands them out.
  DDS_DomainParticipant* c_participant = nullptr;
  DDS_Topic* c_topic = nullptr;
  DDS_TopicDescription* c_description = nullptr;
  DDS_Publisher* c_publisher = nullptr;
  DDS_Subscriber* c_subscriber = nullptr;
};

#endif
