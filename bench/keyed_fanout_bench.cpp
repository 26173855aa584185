// State updates of many instances to many readers: one writer and R readers
// of one keyed topic, reliable, every reader KEEP_LAST 1, 64-byte samples
// {int32 key; uint32 serial; payload}, the writer cycling through K keys.
// Through the C interface only:
// - KeyedListener: each reader takes what it holds in its on_data_available,
//   so every write is taken by every reader at once;
// - KeyedPolling/every_B: B writes, then each reader takes all it holds (B
//   samples while B <= K, since each write is of a key the batch has not
//   written yet).
// Reported: ns_per_write, the time per sample written (and so delivered to
// all R readers). Each reader must take exactly the samples of the keys
// written since its last take, each the latest of its key, or the run fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../tests/binding/c_records.h"
#include "quillmarc/dds_c.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Update {
  int32_t key;
  uint32_t serial;  // the writer's count of writes, from 1
  unsigned char payload[56];
};
static_assert(sizeof(Update) == 64, "64-byte samples");

// One reader's takes: what it holds, checked against what was written.
class KeyedTaker {
 public:
  KeyedTaker(DDS_DataReader* reader, const uint32_t* written, int32_t keys)
      : reader_(reader),
        written_(written),
        keys_(keys),
        data_(DDS_SampleSequence_create()),
        infos_(DDS_SampleInfoSequence_create()) {}
  ~KeyedTaker() {
    DDS_SampleInfoSequence_destroy(infos_);
    DDS_SampleSequence_destroy(data_);
  }
  KeyedTaker(const KeyedTaker&) = delete;
  KeyedTaker& operator=(const KeyedTaker&) = delete;

  // Takes all the reader holds: the latest sample of each key written since
  // the last take, in the order written.
  void take_all() {
    while (DDS_DataReader_take(reader_, data_, infos_, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                               DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE) == DDS_RETCODE_OK) {
      for (size_t i = 0; i < DDS_SampleSequence_size(data_); ++i) {
        const auto* u = static_cast<const Update*>(*DDS_SampleSequence_at(data_, i));
        const uint32_t expected = first_untaken();
        if (u->serial != expected || u->key != static_cast<int32_t>((expected - 1) % uint32_t(keys_))) ok_ = false;
        taken_ = u->serial;
      }
      DDS_DataReader_return_loan(reader_, data_, infos_);
    }
    if (taken_ != *written_) ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  // With KEEP_LAST 1, a key written again replaces its older sample: the
  // first sample still held is the oldest of the last `keys_` writes.
  uint32_t first_untaken() const {
    const uint32_t window = *written_ > uint32_t(keys_) ? *written_ - uint32_t(keys_) : 0;
    return std::max(taken_, window) + 1;
  }

  DDS_DataReader* reader_;
  const uint32_t* written_;
  int32_t keys_;
  DDS_SampleSequence* data_;
  DDS_SampleInfoSequence* infos_;
  uint32_t taken_ = 0;
  bool ok_ = true;
};

void take_in_listener(DDS_DataReader* reader) {
  static_cast<KeyedTaker*>(DDS_DataReader_get_listener(reader)->listener_data)->take_all();
}

class KeyedTopic {
 public:
  KeyedTopic(int readers, int32_t keys, bool listening) : keys_(keys) {
    static int next_domain = 600;
    factory_ = DDS_DomainParticipantFactory_get_instance();
    participant_ = DDS_DomainParticipantFactory_create_participant(factory_, next_domain++,
                                                                   DDS_DOMAINPARTICIPANT_QOS_DEFAULT, nullptr,
                                                                   DDS_STATUS_MASK_NONE);
    const ZORVEX_TypeDescriptor type = ZORVEX_KEYED_TYPE(Update, key);
    DDS_DomainParticipant_registe_type(participant_, "Update", &type);
    DDS_Topic* topic = DDS_DomainParticipant_create_topic(participant_, "States", "Update", DDS_TOPIC_QOS_DEFAULT,
                                                          nullptr, DDS_STATUS_MASK_NONE);
    DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(participant_, DDS_PUBLISHER_QOS_DEFAULT,
                                                                      nullptr, DDS_STATUS_MASK_NONE);
    DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(participant_, DDS_SUBSCRIBER_QOS_DEFAULT,
                                                                         nullptr, DDS_STATUS_MASK_NONE);
    CWriterQos wqos;
    DDS_Publisher_get_default_datawriter_qos(publisher, wqos.get());
    wqos->reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
    wqos->reliability.max_blocking_time = {10, 0};
    wqos->history.kind = DDS_KEEP_LAST_HISTORY_QOS;
    wqos->history.depth = 1;
    writer_ = DDS_Publisher_create_datawriter(publisher, topic, wqos.get(), nullptr, DDS_STATUS_MASK_NONE);
    CReaderQos rqos;
    DDS_Subscriber_get_default_datareader_qos(subscriber, rqos.get());
    rqos->reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
    rqos->history.kind = DDS_KEEP_LAST_HISTORY_QOS;
    rqos->history.depth = 1;
    for (int i = 0; i < readers; ++i) {
      DDS_DataReader* reader =
          DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic), rqos.get(), nullptr,
                                           DDS_STATUS_MASK_NONE);
      if (reader == nullptr) throw std::runtime_error("reader not created");
      takers_.push_back(std::make_unique<KeyedTaker>(reader, &written_, keys));
      if (!listening) continue;
      listeners_.push_back(std::make_unique<DDS_DataReaderListener>());
      DDS_DataReaderListener& l = *listeners_.back();
      std::memset(&l, 0, sizeof l);
      l.listener_data = takers_.back().get();
      l.on_data_available = take_in_listener;
      DDS_DataReader_set_listener(reader, &l, DDS_DATA_AVAILABLE_STATUS);
    }
    if (writer_ == nullptr) throw std::runtime_error("writer not created");
    std::memset(&update_, 0, sizeof update_);
  }
  ~KeyedTopic() {
    DDS_DomainParticipant_delete_contained_entities(participant_);
    DDS_DomainParticipantFactory_delete_participant(factory_, participant_);
  }
  KeyedTopic(const KeyedTopic&) = delete;
  KeyedTopic& operator=(const KeyedTopic&) = delete;

  bool write(uint32_t n) {
    DDS_ReturnCode_t rc = DDS_RETCODE_OK;
    for (uint32_t i = 0; i < n; ++i) {
      update_.key = static_cast<int32_t>(written_ % uint32_t(keys_));
      update_.serial = ++written_;
      rc |= DDS_DataWriter_write(writer_, &update_, &DDS_HANDLE_NIL);
    }
    return rc == DDS_RETCODE_OK;
  }
  void take_all() {
    for (auto& t : takers_) t->take_all();
  }
  bool ok() const {
    for (const auto& t : takers_)
      if (!t->ok()) return false;
    return true;
  }

 private:
  int32_t keys_;
  DDS_DomainParticipantFactory* factory_ = nullptr;
  DDS_DomainParticipant* participant_ = nullptr;
  DDS_DataWriter* writer_ = nullptr;
  std::vector<std::unique_ptr<KeyedTaker>> takers_;
  std::vector<std::unique_ptr<DDS_DataReaderListener>> listeners_;
  Update update_;
  uint32_t written_ = 0;
};

constexpr int32_t kKeys = 10000;

// Every key written once before timing, so that each round updates
// instances the readers know.
void run_rounds(benchmark::State& state, KeyedTopic& topic, uint32_t per_round, bool poll) {
  bool writes_ok = topic.write(kKeys);
  if (poll) topic.take_all();
  uint64_t writes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    writes_ok = topic.write(per_round) && writes_ok;
    if (poll) topic.take_all();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    writes += per_round;
  }
  if (!writes_ok)
    state.SkipWithError("a write did not answer OK");
  else if (!topic.ok())
    state.SkipWithError("a reader took other than the latest sample of each key written");
  state.SetItemsProcessed(static_cast<int64_t>(writes));
  state.counters["ns_per_write"] = seconds * 1e9 / static_cast<double>(writes);
}

void KeyedListener(benchmark::State& state, int readers) {
  KeyedTopic topic(readers, kKeys, true);
  run_rounds(state, topic, 1000, false);
}

void KeyedPolling(benchmark::State& state, int readers, uint32_t every) {
  KeyedTopic topic(readers, kKeys, false);
  run_rounds(state, topic, every, true);
}

}  // namespace

BENCHMARK_CAPTURE(KeyedListener, readers_1, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KeyedListener, readers_16, 16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KeyedPolling, readers_16_every_256, 16, 256)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KeyedPolling, readers_16_every_10000, 16, 10000)->UseRealTime()->Unit(benchmark::kMillisecond);
