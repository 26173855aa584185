// One writer and R readers of one keyless topic, reliable and KEEP_ALL,
// through the C interface only:
// - FanOut: each iteration writes a burst of N samples, then each reader in
//   turn takes them all, 256 a take, returning each loan. Reported:
//   ns_per_sample, the iteration's time per sample written (so per sample
//   delivered to all R readers).
// - FanOutLatency: write one sample, then each reader takes it with one
//   take; the time from the write's call to the return of the last
//   reader's take (each loan is returned in turn).
//   Reported: median_ns, p99_ns.
// - FanOutHeld: the memory the process holds while the R readers hold a
//   burst none has taken: held_MiB, what its resident size grew by from
//   before the burst (with the allocator's free memory given back first),
//   and rss_MiB, its resident size then.
// Samples are {int32 id; uint8 payload[P]}; every reader must take every
// sample exactly once and in order, or the run fails.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../tests/binding/c_records.h"
#include "heap_counts.h"
#include "ordered_take.h"
#include "quillmarc/dds_c.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DDS_Long kBatch = 256;

class FanOutTopic {
 public:
  FanOutTopic(size_t payload, int readers) : sample_(sizeof(int32_t) + payload) {
    static int next_domain = 400;
    factory_ = DDS_DomainParticipantFactory_get_instance();
    participant_ = DDS_DomainParticipantFactory_create_participant(factory_, next_domain++,
                                                                   DDS_DOMAINPARTICIPANT_QOS_DEFAULT, nullptr,
                                                                   DDS_STATUS_MASK_NONE);
    const ZORVEX_TypeDescriptor type{sample_.size(), 0, 0};
    DDS_DomainParticipant_registe_type(participant_, "Sample", &type);
    DDS_Topic* topic = DDS_DomainParticipant_create_topic(participant_, "FanOut", "Sample", DDS_TOPIC_QOS_DEFAULT,
                                                          nullptr, DDS_STATUS_MASK_NONE);
    DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(participant_, DDS_PUBLISHER_QOS_DEFAULT,
                                                                      nullptr, DDS_STATUS_MASK_NONE);
    DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(participant_, DDS_SUBSCRIBER_QOS_DEFAULT,
                                                                         nullptr, DDS_STATUS_MASK_NONE);
    CWriterQos wqos;
    DDS_Publisher_get_default_datawriter_qos(publisher, wqos.get());
    reliable_keep_all(wqos->reliability, wqos->history);
    writer_ = DDS_Publisher_create_datawriter(publisher, topic, wqos.get(), nullptr, DDS_STATUS_MASK_NONE);
    CReaderQos rqos;
    DDS_Subscriber_get_default_datareader_qos(subscriber, rqos.get());
    reliable_keep_all(rqos->reliability, rqos->history);
    for (int i = 0; i < readers; ++i) {
      DDS_DataReader* reader = DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic),
                                                                rqos.get(), nullptr, DDS_STATUS_MASK_NONE);
      if (reader == nullptr) throw std::runtime_error("reader not created");
      takers_.push_back(std::make_unique<OrderedTaker>(reader, 0));
    }
    if (writer_ == nullptr) throw std::runtime_error("writer not created");
  }
  ~FanOutTopic() {
    takers_.clear();
    DDS_DomainParticipant_delete_contained_entities(participant_);
    DDS_DomainParticipantFactory_delete_participant(factory_, participant_);
  }
  FanOutTopic(const FanOutTopic&) = delete;
  FanOutTopic& operator=(const FanOutTopic&) = delete;

  bool write(uint64_t n) {
    DDS_ReturnCode_t rc = DDS_RETCODE_OK;
    for (uint64_t i = 0; i < n; ++i) {
      const int32_t id = static_cast<int32_t>(++written_);
      std::memcpy(sample_.data(), &id, sizeof id);
      rc |= DDS_DataWriter_write(writer_, sample_.data(), &DDS_HANDLE_NIL);
    }
    return rc == DDS_RETCODE_OK;
  }

  // Each reader takes all it holds, `max` a take.
  void take_all(DDS_Long max) {
    for (auto& taker : takers_)
      while (taker->take(max)) taker->return_loan();
  }

  // Each reader takes the one sample written, with one take; false if one
  // found nothing.
  bool take_one_each() {
    bool all = true;
    for (auto& taker : takers_) {
      if (!taker->take(1)) {
        all = false;
        continue;
      }
      taker->return_loan();
    }
    return all;
  }

  // Fails the run unless every reader took every sample written, once and in order.
  void check(benchmark::State& state, bool writes_ok) const {
    const bool all = std::all_of(takers_.begin(), takers_.end(), [&](const auto& t) {
      return t->taken() == written_ && t->in_order();
    });
    if (!writes_ok)
      state.SkipWithError("a write did not answer OK");
    else if (!all)
      state.SkipWithError("a sample was lost, repeated or out of order");
  }

  size_t sample_size() const { return sample_.size(); }

 private:
  static void reliable_keep_all(DDS_ReliabilityQosPolicy& reliability, DDS_HistoryQosPolicy& history) {
    reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
    reliability.max_blocking_time = {10, 0};
    history.kind = DDS_KEEP_ALL_HISTORY_QOS;
  }

  std::vector<unsigned char> sample_;
  DDS_DomainParticipantFactory* factory_ = nullptr;
  DDS_DomainParticipant* participant_ = nullptr;
  DDS_DataWriter* writer_ = nullptr;
  std::vector<std::unique_ptr<OrderedTaker>> takers_;
  uint64_t written_ = 0;
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void FanOut(benchmark::State& state, size_t payload, int readers, uint64_t burst) {
  FanOutTopic topic(payload, readers);
  bool writes_ok = topic.write(burst);  // a first round, untimed, makes what the rounds reuse
  topic.take_all(kBatch);
  HeapWindow heap(topic.sample_size());
  uint64_t samples = 0;
  double seconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    writes_ok = topic.write(burst) && writes_ok;
    topic.take_all(kBatch);
    seconds += seconds_since(start);
    samples += burst;
  }
  heap.report(state, samples);
  topic.check(state, writes_ok);
  state.SetItemsProcessed(static_cast<int64_t>(samples));
  state.counters["ns_per_sample"] = seconds * 1e9 / static_cast<double>(samples);
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

void FanOutLatency(benchmark::State& state, size_t payload, int readers) {
  FanOutTopic topic(payload, readers);
  bool writes_ok = true;
  const auto round = [&] {
    const Clock::time_point start = Clock::now();
    writes_ok = topic.write(1) && writes_ok;
    writes_ok = topic.take_one_each() && writes_ok;
    return seconds_since(start);
  };
  for (int i = 0; i < 20000; ++i) round();
  std::vector<double> times;
  times.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    times.push_back(round());
    state.SetIterationTime(times.back());
  }
  topic.check(state, writes_ok);
  state.SetItemsProcessed(static_cast<int64_t>(times.size()));
  state.counters["median_ns"] = quantile(times, 0.5) * 1e9;
  state.counters["p99_ns"] = quantile(times, 0.99) * 1e9;
}

double resident_mib() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One burst per iteration, on a topic made for it, so that nothing an
// earlier burst left in the pools hides what this one holds.
void FanOutHeld(benchmark::State& state, size_t payload, int readers, uint64_t burst) {
  double held = 0, resident = 0;
  for (auto _ : state) {
    FanOutTopic topic(payload, readers);
    malloc_trim(0);
    const double before = resident_mib();
    const bool writes_ok = topic.write(burst);
    resident = resident_mib();
    held = resident - before;
    topic.take_all(kBatch);
    topic.check(state, writes_ok);
  }
  state.counters["held_MiB"] = held;
  state.counters["rss_MiB"] = resident;
}

}  // namespace

BENCHMARK_CAPTURE(FanOut, 64B_readers_1, 64, 1, 200000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FanOut, 64B_readers_4, 64, 4, 200000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FanOut, 64B_readers_16, 64, 16, 200000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FanOut, 64B_readers_64, 64, 64, 30000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FanOut, 16KiB_readers_16, 16384, 16, 5000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FanOutLatency, 64B_readers_1, 64, 1)->UseManualTime();
BENCHMARK_CAPTURE(FanOutLatency, 64B_readers_16, 64, 16)->UseManualTime();
BENCHMARK_CAPTURE(FanOutHeld, 16KiB_readers_16, 16384, 16, 5000)->Iterations(3)->Unit(benchmark::kMillisecond);
