// The library loaded at run time, as a plugin host or a language's foreign
// function interface loads it: dlopen with RTLD_NOW and no help from the
// environment, then used, from several threads, and unloaded again, over
// and over. This program does not link the library; QUILLMARC_LIBRARY names
// the built file.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "quillmarc/dds_c.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILLMARC_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMARC_TEST_ASAN 1
#endif
#endif
#ifdef QUILLMARC_TEST_ASAN
// The sanitizer's allocator, which stands in for malloc's (gcc ships no
// header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the process's heap has handed out and not had back.
size_t heap_in_use() {
#ifdef QUILLMARC_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

int threads_in_process() {
  int n = 0;
  DIR* dir = opendir("/proc/self/task");
  while (const dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++n;
  closedir(dir);
  return n;
}

// A thread that join saw end stays listed in /proc for a moment, until the
// kernel has reaped it, and longer on a loaded machine.
//
// The fewest threads seen over 100 ms: what the process has once the threads
// that earlier tests joined are gone.
int threads_settled() {
  int fewest = threads_in_process();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fewest = std::min(fewest, threads_in_process());
  }
  return fewest;
}

// The count once it is down to `most`, looked at for up to 500 ms. The
// core's helper thread, were it left, sleeps a second at a time, so it would
// still be counted.
int threads_settled_to(int most) {
  int n = threads_in_process();
  for (int i = 0; i < 500 && n > most; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = threads_in_process();
  }
  return n;
}

// The functions a sample's road needs, found in the loaded library.
struct Library {
  void* handle = nullptr;
#define QUILLMARC_FUNCTIONS(X)                                                                          \
  X(DDS_DomainParticipantFactory_get_instance) X(DDS_DomainParticipantFactory_create_participant)       \
  X(DDS_DomainParticipantFactory_delete_participant) X(DDS_DomainParticipant_registe_type)              \
  X(DDS_DomainParticipant_create_topic) X(DDS_DomainParticipant_create_publisher)                       \
  X(DDS_DomainParticipant_create_subscriber) X(DDS_DomainParticipant_delete_contained_entities)         \
  X(DDS_Publisher_create_datawriter) X(DDS_Subscriber_create_datareader)                                \
  X(DDS_Subscriber_get_default_datareader_qos) X(DDS_Topic_as_topicdescription) X(DDS_DataWriter_write) \
  X(DDS_DataReader_take) X(DDS_DataReader_return_loan) X(DDS_DataReaderQos_initialize)                  \
  X(DDS_DataReaderQos_finalize) X(DDS_SampleSequence_create) X(DDS_SampleSequence_destroy)              \
  X(DDS_SampleSequence_size) X(DDS_SampleSequence_at) X(DDS_SampleInfoSequence_create)                  \
  X(DDS_SampleInfoSequence_destroy)
#define QUILLMARC_POINTER(name) decltype(&::name) name = nullptr;
  QUILLMARC_FUNCTIONS(QUILLMARC_POINTER)

  // Loads the library; false, with dlerror's reason, when it cannot.
  bool load(std::string& why) {
    handle = dlopen(QUILLMARC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      why = dlerror();
      return false;
    }
#define QUILLMARC_FIND(name)                                     \
  name = reinterpret_cast<decltype(name)>(dlsym(handle, #name)); \
  if (name == nullptr) {                                         \
    why = "no " #name;                                           \
    return false;                                                \
  }
    QUILLMARC_FUNCTIONS(QUILLMARC_FIND)
    return true;
  }
};

struct Sample {
  DDS_Long id;
  unsigned char payload[64];
};

// One participant with a writer and a reader on a topic of its own; each
// burst is written, then taken in loans of 256 and checked in order.
class Road {
 public:
  Road(const Library& l, const char* topic_name) : lib_(l) {
    static const ZORVEX_TypeDescriptor type = ZORVEX_UNKEYED_TYPE(Sample);
    participant_ = lib_.DDS_DomainParticipantFactory_create_participant(
        lib_.DDS_DomainParticipantFactory_get_instance(), 0, nullptr, nullptr, DDS_STATUS_MASK_NONE);
    EXPECT_EQ(lib_.DDS_DomainParticipant_registe_type(participant_, "Sample", &type), DDS_RETCODE_OK);
    DDS_Topic* topic = lib_.DDS_DomainParticipant_create_topic(participant_, topic_name, "Sample", nullptr, nullptr,
                                                               DDS_STATUS_MASK_NONE);
    writer_ = lib_.DDS_Publisher_create_datawriter(
        lib_.DDS_DomainParticipant_create_publisher(participant_, nullptr, nullptr, DDS_STATUS_MASK_NONE), topic,
        nullptr, nullptr, DDS_STATUS_MASK_NONE);
    DDS_Subscriber* subscriber =
        lib_.DDS_DomainParticipant_create_subscriber(participant_, nullptr, nullptr, DDS_STATUS_MASK_NONE);
    // Raw storage, as C holds it: the record's C++ members are the
    // library's, which this program reaches only through dlsym.
    alignas(DDS_DataReaderQos) unsigned char storage[sizeof(DDS_DataReaderQos)];
    DDS_DataReaderQos* qos = reinterpret_cast<DDS_DataReaderQos*>(storage);
    lib_.DDS_DataReaderQos_initialize(qos);
    lib_.DDS_Subscriber_get_default_datareader_qos(subscriber, qos);
    qos->history.kind = DDS_KEEP_ALL_HISTORY_QOS;  // a burst stays whole until taken
    reader_ = lib_.DDS_Subscriber_create_datareader(subscriber, lib_.DDS_Topic_as_topicdescription(topic), qos, nullptr,
                                                    DDS_STATUS_MASK_NONE);
    lib_.DDS_DataReaderQos_finalize(qos);
    EXPECT_NE(writer_, nullptr);
    EXPECT_NE(reader_, nullptr);
  }

  ~Road() {
    EXPECT_EQ(lib_.DDS_DomainParticipant_delete_contained_entities(participant_), DDS_RETCODE_OK);
    EXPECT_EQ(lib_.DDS_DomainParticipantFactory_delete_participant(lib_.DDS_DomainParticipantFactory_get_instance(),
                                                                   participant_),
              DDS_RETCODE_OK);
  }

  // Whether every sample of a burst, written whole and then taken in
  // loans of 256, came back once and in order.
  bool burst(int count) {
    DDS_SampleSequence* data = lib_.DDS_SampleSequence_create();
    DDS_SampleInfoSequence* infos = lib_.DDS_SampleInfoSequence_create();
    int next = 0;
    bool in_order = true;
    for (int i = 0; i < count; ++i) {
      Sample s{};
      s.id = i;
      in_order = in_order && lib_.DDS_DataWriter_write(writer_, &s, &DDS_HANDLE_NIL) == DDS_RETCODE_OK;
    }
    while (lib_.DDS_DataReader_take(reader_, data, infos, 256, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                    DDS_ANY_INSTANCE_STATE) == DDS_RETCODE_OK) {
      for (size_t i = 0; i < lib_.DDS_SampleSequence_size(data); ++i)
        in_order = in_order && static_cast<const Sample*>(*lib_.DDS_SampleSequence_at(data, i))->id == next++;
      in_order = in_order && lib_.DDS_DataReader_return_loan(reader_, data, infos) == DDS_RETCODE_OK;
    }
    lib_.DDS_SampleInfoSequence_destroy(infos);
    lib_.DDS_SampleSequence_destroy(data);
    return in_order && next > 0;
  }

 private:
  const Library& lib_;
  DDS_DomainParticipant* participant_ = nullptr;
  DDS_DataWriter* writer_ = nullptr;
  DDS_DataReader* reader_ = nullptr;
};

TEST(Dlopen, LoadsWithoutHelpFromTheEnvironmentAndCarriesASample) {
  Library lib;
  std::string why;
  ASSERT_TRUE(lib.load(why)) << why;
  {
    Road road(lib, "Loaded");
    EXPECT_TRUE(road.burst(1));
  }
  EXPECT_EQ(dlclose(lib.handle), 0);
}

// Loaded, used from threads with bursts large enough for the readers' pools
// to grow past what they keep for good, everything deleted, unloaded: no
// thread of the library is left once the last participant is gone, and
// cycle after cycle the process's heap stays as it was.
TEST(Dlopen, LoadUseDeleteUnloadCyclesLeaveNoThreadAndNoGrowth) {
  const int threads_before = threads_settled();
  size_t after_first = 0;
  for (int cycle = 0; cycle < 6; ++cycle) {
    Library lib;
    std::string why;
    ASSERT_TRUE(lib.load(why)) << why;
    std::vector<std::thread> users;
    bool delivered[2] = {false, false};
    for (int t = 0; t < 2; ++t)
      users.emplace_back([&, t] {
        Road road(lib, t == 0 ? "First" : "Second");
        delivered[t] = road.burst(30000);  // some 3 MB of blocks each
      });
    for (std::thread& u : users) u.join();
    EXPECT_TRUE(delivered[0] && delivered[1]) << "cycle " << cycle;
    EXPECT_LE(threads_settled_to(threads_before), threads_before) << "cycle " << cycle;
    ASSERT_EQ(dlclose(lib.handle), 0);
    if (cycle == 0) after_first = heap_in_use();
  }
  EXPECT_LT(heap_in_use(), after_first + 64 * 1024);
}

}  // namespace
