// The allocation sweep again, each attempt in a process of its own that has
// done nothing but build the scene, so that the operation swept is the first
// of its kind there. What the engine makes once, on first use (a lock, a
// list, the wait-set hub), it then makes inside that operation, and a
// failure there must be answered as any other: the operation throws
// std::bad_alloc having changed nothing, or completes. A delete called from
// a noexcept path that allocates would end the process instead. The scene
// has no wait-set, as most programs have none.
//
// The test's own process never calls the engine: every attempt runs in a
// child forked from it, which reports by its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "allocation_cases.h"
#include "allocation_scene.h"
#include "loan_sequence.h"
#include "support/failing_allocations.h"

namespace sweep {
namespace {

using namespace ZORVEX;

// How an attempt ended, as its child's exit status.
enum Outcome { failed_there = 0, never_reached = 1, went_wrong = 2 };

// In the child: the scene, then the operation with its n-th allocation
// failing; a failed operation is retried.
Outcome attempt_here(const Case& c, long n) {
    const bool reached = operate_failing(c, n);
    if (::testing::Test::HasFailure()) return went_wrong;
    return reached ? failed_there : never_reached;
}

// Runs `attempt` in a child forked from this process, which never calls the
// engine. Answers whether the attempt got as far as the allocation it failed.
bool in_child(long n, const std::function<Outcome()>& attempt) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return false;
    }
    if (child == 0) {
        const Outcome outcome = attempt();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(outcome);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "waitpid: " << std::strerror(errno);
        return false;
    }
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "allocation " << n << ": the process ended by signal " << WTERMSIG(status) << " ("
                      << strsignal(WTERMSIG(status)) << ")";
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != went_wrong)
        << "allocation " << n << ": the failures above, in the attempt's process";
    return WIFEXITED(status) && WEXITSTATUS(status) == failed_there;
}

class FreshProcessAllocationSweep : public ::testing::TestWithParam<Case> {};

TEST_P(FreshProcessAllocationSweep, AFailedFirstOperationIsAnsweredNotFatal) {
    long n = 0;
    while (in_child(n, [&] { return attempt_here(GetParam(), n); }) && !HasFailure()) ++n;
}

// A short program's whole life, from its first participant to the delete of
// its last: each step is the first of its kind in the process, and the last
// delete ends the engine's work (its helper thread, the memory it keeps).
// Each step runs with its allocations failing in turn, in a process where the
// steps before it succeeded; a failed step is retried, and the program must
// then run to its end.
struct Life {
    DomainParticipant* participant = nullptr;
    Topic* topic = nullptr;
    Publisher* publisher = nullptr;
    Subscriber* subscriber = nullptr;
    DataWriter* writer = nullptr;
    DataReader* reader = nullptr;
    ReadCondition* condition = nullptr;
};

struct Step {
    const char* name;
    std::function<void(Life&)> run;  // expects success, unless it throws
};

struct Heard final : DataReaderListener {};

const Step join{"create_participant", [](Life& l) {
    l.participant = DomainParticipantFactory::get_instance()->create_participant(
        900, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
    ASSERT_NE(l.participant, nullptr);
}};
const Step leave{"delete_participant", [](Life& l) {
    EXPECT_EQ(DomainParticipantFactory::get_instance()->delete_participant(l.participant), RETCODE_OK);
}};
const Step make_topic{"create_topic", [](Life& l) {
    const TypeDescriptor type = ZORVEX_KEYED_TYPE(Sample, key);
    ASSERT_EQ(l.participant->register_type("Sample", &type), RETCODE_OK);
    l.topic = l.participant->create_topic("Readings", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
    ASSERT_NE(l.topic, nullptr);
}};
const Step make_endpoints{"create_publisher, create_subscriber, create_datawriter, create_datareader", [](Life& l) {
    if (l.publisher == nullptr) l.publisher = l.participant->create_publisher(PUBLISHER_QOS_DEFAULT, nullptr, 0);
    if (l.subscriber == nullptr) l.subscriber = l.participant->create_subscriber(SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
    if (l.writer == nullptr) l.writer = l.publisher->create_datawriter(l.topic, DATAWRITER_QOS_DEFAULT, nullptr, 0);
    if (l.reader == nullptr)
        l.reader = l.subscriber->create_datareader(l.topic, DATAREADER_QOS_DEFAULT, new Heard, STATUS_MASK_ALL);
    ASSERT_NE(l.reader, nullptr);
}};
const Step make_condition{"create_readcondition", [](Life& l) {
    l.condition = l.reader->create_readcondition(ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
    ASSERT_NE(l.condition, nullptr);
}};
const Step write_and_take{"write, take, return_loan", [](Life& l) {
    const Sample s = Scene::sample(1, 10);
    EXPECT_EQ(l.writer->write(&s, HANDLE_NIL), RETCODE_OK);
    LoanSequence<void*> data;
    LoanSequence<SampleInfo> infos;
    EXPECT_EQ(l.reader->take(data, infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE),
              RETCODE_OK);
    EXPECT_EQ(l.reader->return_loan(data, infos), RETCODE_OK);
}};
const Step replace_listener{"set_listener", [](Life& l) {
    EXPECT_EQ(l.reader->set_listener(new Heard, STATUS_MASK_ALL), RETCODE_OK);
}};
const Step delete_condition{"delete_readcondition", [](Life& l) {
    EXPECT_EQ(l.reader->delete_readcondition(l.condition), RETCODE_OK);
}};
// Each delete clears its slot, so that a retry goes on from the one that failed.
const Step delete_each{"delete_datareader, delete_datawriter, delete_subscriber, delete_publisher, delete_topic",
                       [](Life& l) {
    if (l.reader != nullptr) {
        EXPECT_EQ(l.subscriber->delete_datareader(l.reader), RETCODE_OK);
    }
    if (l.writer != nullptr) {
        EXPECT_EQ(l.publisher->delete_datawriter(l.writer), RETCODE_OK);
    }
    if (l.subscriber != nullptr) {
        EXPECT_EQ(l.participant->delete_subscriber(l.subscriber), RETCODE_OK);
    }
    if (l.publisher != nullptr) {
        EXPECT_EQ(l.participant->delete_publisher(l.publisher), RETCODE_OK);
    }
    if (l.topic != nullptr) {
        EXPECT_EQ(l.participant->delete_topic(l.topic), RETCODE_OK);
    }
}};
const Step delete_contents{"delete_contained_entities", [](Life& l) {
    EXPECT_EQ(l.participant->delete_contained_entities(), RETCODE_OK);
    l = Life{l.participant};
}};

// After a failed step: every entity the program holds is still there, not
// even marked deleted.
void expect_all_there(Life& l) {
    Entity* const held[] = {l.participant, l.topic, l.publisher, l.subscriber, l.writer, l.reader};
    for (Entity* e : held) {
        if (e == nullptr) continue;
        EXPECT_EQ(e->enable(), RETCODE_OK);
    }
    EXPECT_EQ(DomainParticipantFactory::get_instance()->lookup_participant(900), l.participant);
}

struct Program {
    const char* name;
    std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& os, const Program& p) { return os << p.name; }

const Program programs[] = {
    {"AParticipantAlone", {join, leave}},
    {"EntitiesDeletedOneByOne",
     {join, make_topic, make_endpoints, make_condition, write_and_take, replace_listener, delete_condition,
      delete_each, leave}},
    {"EntitiesDeletedTogether", {join, make_topic, make_endpoints, make_condition, write_and_take, delete_contents,
                                 leave}},
};

// In the child: the steps before `failing`, then that one with its n-th
// allocation failing (retried if it failed), then the rest.
Outcome live(const Program& program, size_t failing, long n) {
    Life l;
    bool reached = false;
    for (size_t i = 0; i < program.steps.size() && !::testing::Test::HasFatalFailure(); ++i) {
        const Step& step = program.steps[i];
        if (i != failing) {
            step.run(l);
            continue;
        }
        failing_allocations::fail_after(n);
        bool failed = false;
        try {
            step.run(l);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        reached = !failing_allocations::failure_pending();
        failing_allocations::fail_after(-1);
        if (failed) {
            expect_all_there(l);
            step.run(l);
        }
    }
    if (::testing::Test::HasFailure()) return went_wrong;
    return reached ? failed_there : never_reached;
}

class FirstOfEachKind : public ::testing::TestWithParam<Program> {};

TEST_P(FirstOfEachKind, AFailedStepIsAnsweredNotFatal) {
    const Program& program = GetParam();
    for (size_t i = 0; i < program.steps.size() && !HasFailure(); ++i) {
        SCOPED_TRACE(program.steps[i].name);
        long n = 0;
        while (in_child(n, [&] { return live(program, i, n); }) && !HasFailure()) ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FirstOfEachKind, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryOperation, FreshProcessAllocationSweep, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sweep
