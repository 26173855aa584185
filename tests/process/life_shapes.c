/* The edges of a process's life with the library in use, one shape per run:
 *
 *   life_shapes <shape>                      runs the shape once, in this process
 *   life_shapes <shape> <runs> <seconds>     runs it <runs> times, each in a new
 *                                            process of its own that must end
 *                                            within <seconds> and exit 0
 *
 * The shapes:
 *
 *   burst               threads write and take bursts large enough for the
 *                       reader's pool to be given back; then everything is
 *                       deleted and no thread of the library may be left
 *   exit-set-listener   exit(0) from a listener callback while another thread
 *                       waits in set_listener for that callback to return
 *   exit-delete         the same while another thread deletes the reader
 *   exit-creating       exit(0) while other threads create and delete readers
 *                       and writers, matching them as they come
 *   fork-exit           a callback forks while another thread waits in
 *                       set_listener for it; the child calls exit(0)
 *   sigwait             a burst starts the library's helper thread; then the
 *                       program blocks SIGTERM, sends it to itself and takes
 *                       it with sigwait, which works only if the helper
 *                       thread blocks it too; that thread must carry its
 *                       name and block every signal */
#define _GNU_SOURCE

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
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

/* The samples of a burst: some 1.4 MB of blocks in the core's pool, past
 * the megabyte a pool keeps whatever the work, so that the core's helper
 * thread watches the pool. sigwait fails should a burst of this size not
 * start that thread. */
#define BURST 15000L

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

/* ---- threads: how many the process has, and whether one is asleep ---- */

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

static char state_of(pid_t tid) {
  char path[64], text[512];
  const char* after_name;
  FILE* f;
  size_t n;
  snprintf(path, sizeof path, "/proc/self/task/%d/stat", (int)tid);
  f = fopen(path, "r");
  if (f == NULL) return '?';
  n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[n] = '\0';
  after_name = strrchr(text, ')'); /* the name may hold anything but ends before the last ')' */
  return after_name != NULL && after_name[1] == ' ' ? after_name[2] : '?';
}

/* Whether the process has at most `most` threads, looked at for up to
 * 500 ms: a thread that pthread_join saw end stays listed in /proc for a
 * moment, until the kernel has reaped it, and longer on a loaded machine.
 * The core's helper thread, were it left, sleeps a second at a time, so it
 * would still be counted. */
static int threads_settle_to(int most) {
  const struct timespec a_moment = {0, 1000000};
  int i;
  for (i = 0; i < 500; ++i) {
    if (threads_in_process() <= most) return 1;
    nanosleep(&a_moment, NULL);
  }
  return 0;
}

/* Returns once thread `tid`, which pthread_join saw end, is no longer
 * listed in /proc, or after a second. */
static void until_reaped(pid_t tid) {
  const struct timespec a_moment = {0, 1000000};
  char path[64];
  int i;
  snprintf(path, sizeof path, "/proc/self/task/%d", (int)tid);
  for (i = 0; i < 1000 && access(path, F_OK) == 0; ++i) nanosleep(&a_moment, NULL);
}

/* Returns once thread `tid` sleeps: in the shapes below, that is the wait
 * for a callback that the calling thread is running. */
static void until_asleep(pid_t tid) {
  const struct timespec a_moment = {0, 100000};
  while (state_of(tid) != 'S') nanosleep(&a_moment, NULL);
}

/* ---- burst ---- */

static void* burst_on_own_topic(void* arg) {
  Scene s;
  long i;
  make_scene(&s, (const char*)arg, NULL);
  for (i = 0; i < BURST; ++i) write_one(s.writer, (DDS_Long)i);
  if (take_all(s.reader) != BURST) fail("a burst lost samples");
  delete_scene(&s);
  return NULL;
}

/* Tells its thread's id, and ends. */
static void* own_tid(void* tid) {
  *(pid_t*)tid = (pid_t)syscall(SYS_gettid);
  return NULL;
}

static int burst(void) {
  pthread_t threads[2];
  pid_t first = 0;
  int before;
  /* A sanitizer's runtime may start a thread of its own with the first
   * thread the program starts: that one is counted before, the first
   * thread itself once the kernel has reaped it. */
  pthread_create(&threads[0], NULL, own_tid, &first);
  pthread_join(threads[0], NULL);
  until_reaped(first);
  before = threads_in_process();
  pthread_create(&threads[0], NULL, burst_on_own_topic, "First");
  pthread_create(&threads[1], NULL, burst_on_own_topic, "Second");
  pthread_join(threads[0], NULL);
  pthread_join(threads[1], NULL);
  if (!threads_settle_to(before)) fail("a thread is left once every participant is deleted");
  return 0;
}

/* ---- a signal to the process, taken with sigwait ---- */

/* The hexadecimal SigBlk line of /proc/self/task/<tid>/status, into `mask`;
 * empty when there is none. */
static void blocked_mask(pid_t tid, char* mask, size_t size) {
  char path[64], line[256];
  FILE* f;
  snprintf(path, sizeof path, "/proc/self/task/%d/status", (int)tid);
  mask[0] = '\0';
  f = fopen(path, "r");
  if (f == NULL) return;
  while (fgets(line, sizeof line, f) != NULL)
    if (strncmp(line, "SigBlk:", 7) == 0) {
      snprintf(mask, size, "%s", line + 7 + strspn(line + 7, " \t"));
      break;
    }
  fclose(f);
}

/* How many times thread `tid` has slept, by /proc/self/task/<tid>/status;
 * -1 once it has ended. */
static long sleeps_of(const char* tid) {
  char path[300], line[256];
  long sleeps = -1;
  FILE* f;
  snprintf(path, sizeof path, "/proc/self/task/%s/status", tid);
  if ((f = fopen(path, "r")) == NULL) return -1;
  while (fgets(line, sizeof line, f) != NULL)
    if (strncmp(line, "voluntary_ctxt_switches:", 24) == 0) sleeps = strtol(line + 24, NULL, 10);
  fclose(f);
  return sleeps;
}

/* Returns once every other thread of the process has run and slept at
 * least once, or fails after ten seconds. A new thread starts with every
 * signal blocked until it runs and sets the mask it was made with; on a
 * loaded machine that may take a while. */
static void until_every_thread_ran(void) {
  const struct timespec a_moment = {0, 1000000};
  char self[32];
  int i;
  snprintf(self, sizeof self, "%ld", (long)syscall(SYS_gettid));
  for (i = 0; i < 10000; ++i) {
    DIR* dir = opendir("/proc/self/task");
    struct dirent* e;
    int waiting = 0;
    if (dir == NULL) fail("no /proc/self/task");
    while ((e = readdir(dir)) != NULL)
      if (e->d_name[0] != '.' && strcmp(e->d_name, self) != 0 && sleeps_of(e->d_name) == 0) waiting = 1;
    closedir(dir);
    if (!waiting) return;
    nanosleep(&a_moment, NULL);
  }
  fail("a thread has not run for ten seconds");
}

/* The thread of this process whose name is `name`, or 0. */
static pid_t thread_named(const char* name) {
  DIR* dir = opendir("/proc/self/task");
  struct dirent* e;
  pid_t found = 0;
  if (dir == NULL) fail("no /proc/self/task");
  while (found == 0 && (e = readdir(dir)) != NULL) {
    char path[300], comm[64] = "";
    FILE* f;
    if (e->d_name[0] == '.') continue;
    snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
    if ((f = fopen(path, "r")) == NULL) continue;
    if (fgets(comm, sizeof comm, f) != NULL) {
      comm[strcspn(comm, "\n")] = '\0';
      if (strcmp(comm, name) == 0) found = (pid_t)strtol(e->d_name, NULL, 10);
    }
    fclose(f);
  }
  closedir(dir);
  return found;
}

/* Takes `count` samples, in loans of at most 256. */
static void take_some(DDS_DataReader* reader, long count) {
  DDS_SampleSequence* data = DDS_SampleSequence_create();
  DDS_SampleInfoSequence* infos = DDS_SampleInfoSequence_create();
  while (count > 0) {
    if (DDS_DataReader_take(reader, data, infos, count < 256 ? (DDS_Long)count : 256, DDS_ANY_SAMPLE_STATE,
                            DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE) != DDS_RETCODE_OK)
      fail("a burst lost samples");
    count -= (long)DDS_SampleSequence_size(data);
    if (DDS_DataReader_return_loan(reader, data, infos) != DDS_RETCODE_OK) fail("return_loan failed");
  }
  DDS_SampleInfoSequence_destroy(infos);
  DDS_SampleSequence_destroy(data);
}

/* A service that takes SIGTERM with sigwait blocks it in its own threads
 * once it is running, here after a burst, half of which it has taken: the
 * library keeps the blocks of that half for the other, which the reader
 * still holds, and so its helper thread watches them until it is taken.
 * The signal is sent to the process: should any thread not block it, it
 * ends the process. */
static int take_sigterm_with_sigwait(void) {
  Scene s;
  sigset_t term, all, before;
  char helper_mask[64], full_mask[64];
  pid_t helper;
  int got = 0;
  long i;
  make_scene(&s, "Signalled", NULL);
  for (i = 0; i < 2 * BURST; ++i) write_one(s.writer, (DDS_Long)i);
  take_some(s.reader, BURST); /* a burst's blocks kept: past the pool's floor */
  until_every_thread_ran();
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, NULL);
  kill(getpid(), SIGTERM);
  if (sigwait(&term, &got) != 0 || got != SIGTERM) fail("sigwait did not take SIGTERM");
  /* What a thread that blocks every signal shows in SigBlk: the system
   * keeps a few from being blocked. */
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  blocked_mask((pid_t)syscall(SYS_gettid), full_mask, sizeof full_mask);
  pthread_sigmask(SIG_SETMASK, &before, NULL);
  helper = thread_named("quillmar-sweep");
  if (helper == 0) fail("no thread named quillmar-sweep while a burst is held");
  blocked_mask(helper, helper_mask, sizeof helper_mask);
  if (full_mask[0] == '\0' || strcmp(helper_mask, full_mask) != 0) {
    fprintf(stderr, "life_shapes: the helper thread blocks %s rather than %s", helper_mask, full_mask);
    fail("the helper thread does not block every signal");
  }
  if (take_all(s.reader) != BURST) fail("a burst lost samples");
  delete_scene(&s);
  return 0;
}

/* ---- exit from a callback that another thread waits for ---- */

static Scene scene;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static pthread_t releaser;
static pid_t releaser_tid = 0; /* set once the releasing thread is about to call */
static enum { SET_LISTENER, DELETE_READER } release_by;
static enum { EXIT, FORK_EXIT } in_callback;

static void ignore_data(DDS_DataReader* reader) { (void)reader; }
static DDS_DataReaderListener quiet = {NULL, NULL, NULL, NULL, NULL, NULL, ignore_data, NULL};

static void* release(void* unused) {
  (void)unused;
  pthread_mutex_lock(&lock);
  releaser_tid = (pid_t)syscall(SYS_gettid);
  pthread_cond_broadcast(&changed);
  pthread_mutex_unlock(&lock);
  if (release_by == SET_LISTENER)
    DDS_DataReader_set_listener(scene.reader, &quiet, DDS_DATA_AVAILABLE_STATUS);
  else
    DDS_Subscriber_delete_datareader(scene.subscriber, scene.reader);
  return NULL;
}

/* In the child: exit must end it. In the parent: the child must be gone
 * within five seconds. */
static void fork_and_exit_in_child(void) {
  int i, status;
  pid_t child = fork();
  if (child == 0) exit(0);
  if (child < 0) fail("fork failed");
  for (i = 0; i < 5000; ++i) {
    const struct timespec a_millisecond = {0, 1000000};
    if (waitpid(child, &status, WNOHANG) == child) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the child did not exit 0");
      return;
    }
    nanosleep(&a_millisecond, NULL);
  }
  kill(child, SIGKILL);
  fail("the forked child's exit() hung");
}

static void on_data_then_exit(DDS_DataReader* reader) {
  pid_t tid;
  (void)reader;
  pthread_create(&releaser, NULL, release, NULL);
  pthread_mutex_lock(&lock);
  while (releaser_tid == 0) pthread_cond_wait(&changed, &lock);
  tid = releaser_tid;
  pthread_mutex_unlock(&lock);
  until_asleep(tid);
  if (in_callback == EXIT) exit(0);
  fork_and_exit_in_child();
}

static int exit_in_callback(void) {
  static DDS_DataReaderListener exiting = {NULL, NULL, NULL, NULL, NULL, NULL, on_data_then_exit, NULL};
  make_scene(&scene, "Exiting", &exiting);
  write_one(scene.writer, 1); /* the callback runs on this thread, inside write */
  if (in_callback == EXIT) fail("exit() returned");
  pthread_join(releaser, NULL);
  delete_scene(&scene);
  return 0;
}

/* ---- exit while endpoints come and go ---- */

static int cycles_done = 0;

static void* churn_endpoints(void* unused) {
  int counted = 0;
  (void)unused;
  for (;;) {
    DDS_DataReader* r = DDS_Subscriber_create_datareader(
        scene.subscriber, DDS_Topic_as_topicdescription(scene.topic), DDS_DATAREADER_QOS_DEFAULT, NULL, 0);
    DDS_DataWriter* w = DDS_Publisher_create_datawriter(scene.publisher, scene.topic, DDS_DATAWRITER_QOS_DEFAULT,
                                                        NULL, 0);
    if (r == NULL || w == NULL) fail("no reader or writer");
    DDS_Subscriber_delete_datareader(scene.subscriber, r);
    DDS_Publisher_delete_datawriter(scene.publisher, w);
    if (!counted) {
      counted = 1;
      pthread_mutex_lock(&lock);
      ++cycles_done;
      pthread_cond_broadcast(&changed);
      pthread_mutex_unlock(&lock);
    }
  }
  return NULL;
}

static int exit_while_creating(void) {
  pthread_t threads[4];
  int i;
  make_scene(&scene, "Churning", NULL);
  for (i = 0; i < 4; ++i) pthread_create(&threads[i], NULL, churn_endpoints, NULL);
  pthread_mutex_lock(&lock);
  while (cycles_done < 4) pthread_cond_wait(&changed, &lock);
  pthread_mutex_unlock(&lock);
  exit(0);
}

/* ---- the driver ---- */

static int run_shape(const char* shape) {
  if (strcmp(shape, "burst") == 0) return burst();
  if (strcmp(shape, "sigwait") == 0) return take_sigterm_with_sigwait();
  if (strcmp(shape, "exit-creating") == 0) return exit_while_creating();
  release_by = strcmp(shape, "exit-delete") == 0 ? DELETE_READER : SET_LISTENER;
  in_callback = strcmp(shape, "fork-exit") == 0 ? FORK_EXIT : EXIT;
  if (strcmp(shape, "exit-set-listener") == 0 || strcmp(shape, "exit-delete") == 0 ||
      strcmp(shape, "fork-exit") == 0)
    return exit_in_callback();
  fail("no such shape");
  return 2;
}

extern char** environ;

/* Each run in a new process, this program again with the shape alone,
 * which must exit 0 within the bound. */
static int run_many(const char* shape, long runs, long seconds) {
  char* const args[] = {(char*)"life_shapes", (char*)shape, NULL};
  long r;
  for (r = 0; r < runs; ++r) {
    int status = 0;
    long waited_ms = 0;
    pid_t child;
    if (posix_spawn(&child, "/proc/self/exe", NULL, NULL, args, environ) != 0) fail("no process started");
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
