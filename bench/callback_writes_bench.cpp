// What writes cost when a callback makes them, next to the same writes made
// outside every callback: a relay whose on_data_available writes N samples
// on to another topic, through the C interface. The relayed topic's reader
// hears every write, so each write made in the callback queues a listener
// call, which runs once the callback has returned.
//
// - Writes/outside/N: the benchmark's thread writes N samples;
// - Writes/inside/N: it writes one request, whose reader's callback writes
//   the same N samples.
// Both report the time per write (per_write, in seconds), the request's own
// write included on the inside.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "pubsub.h"

namespace {

using Sample = Payload<64>;

// Callbacks receive no user pointer, hence the file-wide relay state.
struct Relay {
  DDS_DataWriter* onward = nullptr;
  int64_t burst = 0;
  uint32_t written = 0;  // by the relay, in all
  int rc = DDS_RETCODE_OK;
  uint64_t heard = 0;  // the relayed topic's on_data_available calls
} relay;

void write_burst() {
  Sample s;
  for (int64_t i = 0; i < relay.burst; ++i) {
    s.sequence = ++relay.written;
    relay.rc |= DDS_DataWriter_write(relay.onward, &s, &DDS_HANDLE_NIL);
  }
}

void on_request(DDS_DataReader*) { write_burst(); }
void on_relayed(DDS_DataReader*) { ++relay.heard; }

void Writes(benchmark::State& state, bool inside) {
  // Readers of depth 1: what they hold stays the same however many writes go by.
  DDS_DataReaderListener hearing = {};
  hearing.on_data_available = on_relayed;
  PubSub relayed(sizeof(Sample), {1}, &hearing, DDS_DATA_AVAILABLE_STATUS);
  DDS_DataReaderListener relaying = {};
  relaying.on_data_available = on_request;
  PubSub requests(sizeof(Sample), {1}, &relaying, DDS_DATA_AVAILABLE_STATUS);
  relay = Relay{relayed.writer, state.range(0)};

  Sample request;
  int rc = DDS_RETCODE_OK;
  for (auto _ : state) {
    if (inside)
      rc |= DDS_DataWriter_write(requests.writer, &request, &DDS_HANDLE_NIL);
    else
      write_burst();
  }
  if ((rc | relay.rc) != DDS_RETCODE_OK)
    state.SkipWithError("a write did not answer OK");
  else if (relay.heard != relay.written)
    state.SkipWithError("a relayed write was not heard exactly once");
  state.SetItemsProcessed(static_cast<int64_t>(relay.written));
  state.counters["per_write"] = benchmark::Counter(static_cast<double>(relay.written),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(Writes, outside, false)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();
BENCHMARK_CAPTURE(Writes, inside, true)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();

BENCHMARK_MAIN();
