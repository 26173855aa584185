// What other calls wait while a reader gives a burst's memory back.
//
//     bench_giveback idle <burst>             one reader; after the burst no write on its topic
//     bench_giveback writes <readers> <burst> <readers> readers; after the burst a write on their
//                                             topic every millisecond, each then taken by every reader
//
// A burst of 64-byte samples is written to readers that keep all (reliable,
// unlimited), then taken whole, so that each reader's pool keeps a burst's
// blocks. For the next seconds a probe thread writes one sample every
// millisecond on another topic, a reader of its own keeping the last. The
// program prints the slowest probe write, the slowest write on the burst's
// topic (the writes shape), and when the heap had given back nine tenths of
// what the burst added.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "quillmarc/dds_c.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  DDS_Long id;
  unsigned char payload[64];
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

size_t heap_in_use() { return mallinfo2().uordblks; }

DDS_DataWriter* writer_of(DDS_Publisher* publisher, DDS_Topic* topic) {
  alignas(DDS_DataWriterQos) unsigned char storage[sizeof(DDS_DataWriterQos)];
  auto* qos = reinterpret_cast<DDS_DataWriterQos*>(storage);
  DDS_DataWriterQos_initialize(qos);
  DDS_Publisher_get_default_datawriter_qos(publisher, qos);
  qos->reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
  qos->history.kind = DDS_KEEP_ALL_HISTORY_QOS;
  DDS_DataWriter* w = DDS_Publisher_create_datawriter(publisher, topic, qos, nullptr, DDS_STATUS_MASK_NONE);
  DDS_DataWriterQos_finalize(qos);
  return w;
}

DDS_DataReader* reader_of(DDS_Subscriber* subscriber, DDS_Topic* topic, bool keep_all) {
  alignas(DDS_DataReaderQos) unsigned char storage[sizeof(DDS_DataReaderQos)];
  auto* qos = reinterpret_cast<DDS_DataReaderQos*>(storage);
  DDS_DataReaderQos_initialize(qos);
  DDS_Subscriber_get_default_datareader_qos(subscriber, qos);
  qos->reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
  if (keep_all) qos->history.kind = DDS_KEEP_ALL_HISTORY_QOS;
  DDS_DataReader* r = DDS_Subscriber_create_datareader(subscriber, DDS_Topic_as_topicdescription(topic), qos,
                                                       nullptr, DDS_STATUS_MASK_NONE);
  DDS_DataReaderQos_finalize(qos);
  return r;
}

long take_all(DDS_DataReader* reader) {
  DDS_SampleSequence* data = DDS_SampleSequence_create();
  DDS_SampleInfoSequence* infos = DDS_SampleInfoSequence_create();
  long taken = 0;
  while (DDS_DataReader_take(reader, data, infos, 256, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                             DDS_ANY_INSTANCE_STATE) == DDS_RETCODE_OK) {
    taken += static_cast<long>(DDS_SampleSequence_size(data));
    DDS_DataReader_return_loan(reader, data, infos);
  }
  DDS_SampleInfoSequence_destroy(infos);
  DDS_SampleSequence_destroy(data);
  return taken;
}

void fail(const char* why) {
  std::fprintf(stderr, "bench_giveback: %s\n", why);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool writes = argc == 4 && std::strcmp(argv[1], "writes") == 0;
  if (!writes && !(argc == 3 && std::strcmp(argv[1], "idle") == 0))
    fail("usage: bench_giveback idle <burst> | writes <readers> <burst>");
  const int readers = writes ? std::atoi(argv[2]) : 1;
  const long burst = std::atol(argv[writes ? 3 : 2]);
  const auto window = std::chrono::seconds(6);

  static const ZORVEX_TypeDescriptor type = ZORVEX_UNKEYED_TYPE(Sample);
  DDS_DomainParticipantFactory* factory = DDS_DomainParticipantFactory_get_instance();
  DDS_DomainParticipant* participant =
      DDS_DomainParticipantFactory_create_participant(factory, 0, nullptr, nullptr, DDS_STATUS_MASK_NONE);
  DDS_DomainParticipant_registe_type(participant, "Sample", &type);
  DDS_Topic* bursts = DDS_DomainParticipant_create_topic(participant, "Bursts", "Sample", nullptr, nullptr, 0);
  DDS_Topic* probes = DDS_DomainParticipant_create_topic(participant, "Probes", "Sample", nullptr, nullptr, 0);
  DDS_Publisher* publisher = DDS_DomainParticipant_create_publisher(participant, nullptr, nullptr, 0);
  DDS_Subscriber* subscriber = DDS_DomainParticipant_create_subscriber(participant, nullptr, nullptr, 0);
  DDS_DataWriter* burst_writer = writer_of(publisher, bursts);
  DDS_DataWriter* probe_writer = writer_of(publisher, probes);
  std::vector<DDS_DataReader*> burst_readers;
  for (int i = 0; i < readers; ++i) burst_readers.push_back(reader_of(subscriber, bursts, true));
  if (burst_writer == nullptr || probe_writer == nullptr || reader_of(subscriber, probes, false) == nullptr ||
      std::find(burst_readers.begin(), burst_readers.end(), nullptr) != burst_readers.end())
    fail("no entities");

  const size_t heap_at_start = heap_in_use();
  Sample s{};
  for (long i = 0; i < burst; ++i) {
    s.id = static_cast<DDS_Long>(i);
    if (DDS_DataWriter_write(burst_writer, &s, &DDS_HANDLE_NIL) != DDS_RETCODE_OK) fail("a burst's write failed");
  }
  for (DDS_DataReader* r : burst_readers)
    if (take_all(r) != burst) fail("a burst was not taken whole");
  const size_t heap_after_burst = heap_in_use();
  const size_t given_back = heap_after_burst - (heap_after_burst - heap_at_start) * 9 / 10;

  std::atomic<bool> stop{false};
  double slowest_probe = 0;
  long probes_written = 0;
  std::thread probe([&] {
    Sample p{};
    while (!stop) {
      const auto before = Clock::now();
      DDS_DataWriter_write(probe_writer, &p, &DDS_HANDLE_NIL);
      slowest_probe = std::max(slowest_probe, ms(Clock::now() - before));
      ++probes_written;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  const auto start = Clock::now();
  double slowest_write = 0;
  double given_back_after = -1;
  while (Clock::now() - start < window) {
    if (writes) {
      const auto before = Clock::now();
      DDS_DataWriter_write(burst_writer, &s, &DDS_HANDLE_NIL);
      slowest_write = std::max(slowest_write, ms(Clock::now() - before));
      for (DDS_DataReader* r : burst_readers) take_all(r);
    }
    if (given_back_after < 0 && heap_in_use() <= given_back) given_back_after = ms(Clock::now() - start) / 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  probe.join();

  std::printf("slowest_probe_ms=%.3f slowest_write_ms=%.3f probes=%ld heap_burst_mb=%.1f given_back_s=%.2f\n",
              slowest_probe, slowest_write, probes_written, (heap_after_burst - heap_at_start) / 1048576.0,
              given_back_after);
  DDS_DomainParticipant_delete_contained_entities(participant);
  DDS_DomainParticipantFactory_delete_participant(factory, participant);
  return 0;
}
