/* The edges of a process's life with the library in use, one shape per run:
 *
 *   life_shapes <shape>                      runs the shape once, in this process
 *   life_shapes <shape> <runs> <seconds>     runs it <runs> times, each in a child
 *                                            of its own that must end within
 *                                            <seconds> and exit 0
 *
 * The driver touches neither the library nor threads, so its children start
 * as a fresh process would. The shapes:
 *
 *   burst               threads write and take bursts large enough for the
 *                       reader's pool to be given back; then everything is
 *                       deleted and no thread of the library may be left */

#define _GNU_SOURCE

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <quillmarc/dds_c.h>

typedef struct Sample {
  DDS_Long id;
  unsigned char payload[64];
} Sample;

static void fail(const char* why) {
  fprintf(stderr, "life_shapes: %s\n", why);
  _exit(2);
}

/* ---- one participant with a topic, a writer and a reader ---- */

typedef struct Scene {
  DDS_DomainParticipant* participant;
  DDS_Topic* topic;
  DDS_Publisher* publisher;
  DDS_Subscriber* subscriber;
  DDS_DataWriter* writer;
  DDS_DataReader* reader;
} Scene;

static void make_scene(Scene* s, const char* topic_name, const DDS_DataReaderListener* listener) {
  static const ZORVEX_TypeDescriptor type = ZORVEX_UNKEYED_TYPE(Sample);
  DDS_DataReaderQos rq;
  DDS_DataWriterQos wq;
  DDS_DomainParticipantFactory* factory = DDS_DomainParticipantFactory_get_instance();
  s->participant = DDS_DomainParticipantFactory_create_participant(factory, 3, DDS_DOMAINPARTICIPANT_QOS_DEFAULT,
                                                                   NULL, DDS_STATUS_MASK_NONE);
  if (s->participant == NULL || DDS_DomainParticipant_registe_type(s->participant, "Sample", &type) != 0)
    fail("no participant");
  s->topic = DDS_DomainParticipant_create_topic(s->participant, topic_name, "Sample", DDS_TOPIC_QOS_DEFAULT, NULL,
                                                DDS_STATUS_MASK_NONE);
  s->publisher = DDS_DomainParticipant_create_publisher(s->participant, DDS_PUBLISHER_QOS_DEFAULT, NULL,
                                                        DDS_STATUS_MASK_NONE);
  s->subscriber = DDS_DomainParticipant_create_subscriber(s->participant, DDS_SUBSCRIBER_QOS_DEFAULT, NULL,
                                                          DDS_STATUS_MASK_NONE);
  if (s->topic == NULL || s->publisher == NULL || s->subscriber == NULL) fail("no topic, publisher or subscriber");
  DDS_DataWriterQos_initialize(&wq);
  DDS_Publisher_get_default_datawriter_qos(s->publisher, &wq);
  wq.reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
  wq.history.kind = DDS_KEEP_ALL_HISTORY_QOS;
  s->writer = DDS_Publisher_create_datawriter(s->publisher, s->topic, &wq, NULL, DDS_STATUS_MASK_NONE);
  DDS_DataWriterQos_finalize(&wq);
  DDS_DataReaderQos_initialize(&rq);
  DDS_Subscriber_get_default_datareader_qos(s->subscriber, &rq);
  rq.reliability.kind = DDS_RELIABLE_RELIABILITY_QOS;
  rq.history.kind = DDS_KEEP_ALL_HISTORY_QOS;
  s->reader = DDS_Subscriber_create_datareader(s->subscriber, DDS_Topic_as_topicdescription(s->topic), &rq,
                                               listener, listener ? DDS_DATA_AVAILABLE_STATUS : DDS_STATUS_MASK_NONE);
  DDS_DataReaderQos_finalize(&rq);
  if (s->writer == NULL || s->reader == NULL) fail("no writer or reader");
}

static void delete_scene(Scene* s) {
  DDS_DomainParticipantFactory* factory = DDS_DomainParticipantFactory_get_instance();
  if (DDS_DomainParticipant_delete_contained_entities(s->participant) != DDS_RETCODE_OK ||
      DDS_DomainParticipantFactory_delete_participant(factory, s->participant) != DDS_RETCODE_OK)
    fail("delete refused");
}

static void write_one(DDS_DataWriter* writer, DDS_Long id) {
  Sample s;
  memset(&s, 0, sizeof s);
  s.id = id;
  if (DDS_DataWriter_write(writer, &s, &DDS_HANDLE_NIL) != DDS_RETCODE_OK) fail("write failed");
}

static long take_all(DDS_DataReader* reader) {
  DDS_SampleSequence* data = DDS_SampleSequence_create();
  DDS_SampleInfoSequence* infos = DDS_SampleInfoSequence_create();
  long taken = 0;
  while (DDS_DataReader_take(reader, data, infos, 256, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                             DDS_ANY_INSTANCE_STATE) == DDS_RETCODE_OK) {
    taken += (long)DDS_SampleSequence_size(data);
    if (DDS_DataReader_return_loan(reader, data, infos) != DDS_RETCODE_OK) fail("return_loan failed");
  }
  DDS_SampleInfoSequence_destroy(infos);
  DDS_SampleSequence_destroy(data);
  return taken;
}

/* ---- how many threads the process has ---- */

static int threads_in_process(void) {
  DIR* dir = opendir("/proc/self/task");
  struct dirent* e;
  int n = 0;
  if (dir == NULL) fail("no /proc/self/task");
  while ((e = readdir(dir)) != NULL)
    if (e->d_name[0] != '.') ++n;
  closedir(dir);
  return n;
}

/* ---- burst ---- */

static void* burst_on_own_topic(void* arg) {
  Scene s;
  long i;
  make_scene(&s, (const char*)arg, NULL);
  for (i = 0; i < 30000; ++i) write_one(s.writer, (DDS_Long)i); /* some 3 MB of blocks: past the pool's floor */
  if (take_all(s.reader) != 30000) fail("a burst lost samples");
  delete_scene(&s);
  return NULL;
}

static int burst(void) {
  pthread_t threads[2];
  const int before = threads_in_process();
  pthread_create(&threads[0], NULL, burst_on_own_topic, "First");
  pthread_create(&threads[1], NULL, burst_on_own_topic, "Second");
  pthread_join(threads[0], NULL);
  pthread_join(threads[1], NULL);
  if (threads_in_process() != before) fail("a thread is left once every participant is deleted");
  return 0;
}

/* ---- the driver ---- */

static int run_shape(const char* shape) {
  if (strcmp(shape, "burst") == 0) return burst();
  fail("no such shape");
  return 2;
}

/* Each run in a child of its own, which must exit 0 within the bound. */
static int run_many(const char* shape, long runs, long seconds) {
  long r;
  for (r = 0; r < runs; ++r) {
    int status = 0;
    long waited_ms = 0;
    pid_t child = fork();
    if (child == 0) _exit(run_shape(shape));
    if (child < 0) fail("fork failed");
    while (waitpid(child, &status, WNOHANG) == 0) {
      const struct timespec a_millisecond = {0, 1000000};
      if (++waited_ms > seconds * 1000) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        printf("life_shapes %s: run %ld hung for %ld s\n", shape, r + 1, seconds);
        return 1;
      }
      nanosleep(&a_millisecond, NULL);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      printf("life_shapes %s: run %ld ended with %s %d\n", shape, r + 1, WIFEXITED(status) ? "status" : "signal",
             WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
      return 1;
    }
  }
  printf("life_shapes %s: %ld runs, each ended as it should\n", shape, runs);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2) return run_shape(argv[1]);
  if (argc == 4) return run_many(argv[1], strtol(argv[2], NULL, 10), strtol(argv[3], NULL, 10));
  fprintf(stderr, "usage: life_shapes <shape> [<runs> <seconds>]\n");
  return 2;
}
