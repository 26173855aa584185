// Wait-sets: time-outs, wake-ups by guard, read and status conditions, and
// the rules of attaching, detaching and waiting.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "support/announcing_condition.h"
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;
using namespace std::chrono_literals;

using WaitSets = Engine;

TEST_F(WaitSets, AWaitThatTimesOutAnswersTimeoutWithNoCondition) {
    WaitSet ws;
    GuardCondition guard;
    ASSERT_EQ(ws.attach_condition(&guard), RETCODE_OK);
    std::vector<Condition*> active{&guard};
    // Starts non-empty so that the last check shows a timed-out wait clears the list rather than
    // leaving what the caller put in it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ws.wait(active, Duration_t{0, 30000000}), RETCODE_TIMEOUT);
    // Duration_t{0, 30000000} is 0 s plus 30,000,000 ns, so 30 ms; the guard is never set, so the
    // wait must run its full time before answering.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_TRUE(active.empty());
}

// The announcer lets the setter thread learn that the main thread has entered wait; setting the
// guard earlier would only test a condition already true, not a wake-up.
TEST_F(WaitSets, AGuardSetFromAnotherThreadWakesTheWaiter) {
    WaitSet ws;
    GuardCondition guard;
    AnnouncesTheWait announces;
    ASSERT_EQ(ws.attach_condition(&guard), RETCODE_OK);
    ASSERT_EQ(ws.attach_condition(&announces), RETCODE_OK);
    std::thread setter([&] {
        EXPECT_TRUE(announces.waiter_inside());
        guard.set_trigger_value(true);
    });
    std::vector<Condition*> active;
    // DURATION_INFINITE is safe here only because the setter sets the guard once the waiter is
    // inside.
    EXPECT_EQ(ws.wait(active, DURATION_INFINITE), RETCODE_OK);
    setter.join();
    // The announcer is attached too, yet the expectation requires that only the guard is reported
    // as active.
    EXPECT_EQ(active, std::vector<Condition*>{&guard});
}

// A read condition on NOT_READ samples is false until the other thread's write lands in the
// reader.
TEST_F(WaitSets, AReadConditionWakesOnDataWrittenByAnotherThread) {
    DataWriter* w = writer();
    DataReader* r = reader();
    ReadCondition* fresh = r->create_readcondition(NOT_READ_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
    EXPECT_EQ(fresh->get_sample_state_mask(), NOT_READ_SAMPLE_STATE);
    EXPECT_EQ(fresh->get_datareader(), r);
    WaitSet ws;
    AnnouncesTheWait announces;
    ASSERT_EQ(ws.attach_condition(fresh), RETCODE_OK);
    ASSERT_EQ(ws.attach_condition(&announces), RETCODE_OK);
    std::thread writing([&] {
        EXPECT_TRUE(announces.waiter_inside());
        write(w, 1, 42);
    });
    std::vector<Condition*> active;
    // The ten-second bound only keeps a missed wake-up from hanging the test.
    EXPECT_EQ(ws.wait(active, Duration_t{10, 0}), RETCODE_OK);
    writing.join();
    ASSERT_EQ(active, std::vector<Condition*>{fresh});
    // Draining with false leaves the sample in the reader marked as read, which is why the
    // NOT_READ condition drops to false.
    EXPECT_EQ(values_of(drain(r, false)), std::vector<int32_t>{42});
    EXPECT_FALSE(fresh->get_trigger_value());  // read now
    ASSERT_EQ(r->delete_readcondition(fresh), RETCODE_OK);
    // Starts with a null entry so the expectation shows get_conditions replaces the list rather
    // than appending to it.
    std::vector<Condition*> attached{nullptr};
    ASSERT_EQ(ws.get_conditions(attached), RETCODE_OK);
    EXPECT_EQ(attached, std::vector<Condition*>{&announces});  // a deleted condition leaves its wait-sets
}

TEST_F(WaitSets, AStatusConditionTriggersOnAnEnabledChangedStatus) {
    DataReader* r = reader();
    StatusCondition* status = r->get_statuscondition();
    EXPECT_EQ(status->get_entity(), static_cast<Entity*>(r));
    // SUBSCRIPTION_MATCHED alone is enabled, so only a match can trigger this condition.
    ASSERT_EQ(status->set_enabled_statuses(SUBSCRIPTION_MATCHED_STATUS), RETCODE_OK);
    EXPECT_EQ(status->get_enabled_statuses(), SUBSCRIPTION_MATCHED_STATUS);
    EXPECT_FALSE(status->get_trigger_value());
    // The new writer matches the reader and changes its SUBSCRIPTION_MATCHED status, so the
    // condition turns true at once, with no wait involved.
    writer();
    EXPECT_TRUE(status->get_trigger_value());
    WaitSet ws;
    ASSERT_EQ(ws.attach_condition(status), RETCODE_OK);
    std::vector<Condition*> active;
    // A zero duration only polls: OK while the status is still unread, then TIMEOUT once reading
    // the status has reset it.
    EXPECT_EQ(ws.wait(active, DURATION_ZERO), RETCODE_OK);
    SubscriptionMatchedStatus matched;
    r->get_subscription_matched_status(matched);  // reading resets it
    EXPECT_FALSE(status->get_trigger_value());
    EXPECT_EQ(ws.wait(active, DURATION_ZERO), RETCODE_TIMEOUT);
}

// A poke wakes only the wait-sets whose conditions it may have turned true,
// found by the entity a condition belongs to: each case sleeps on one kind of
// condition of a matched writer and reader until another thread makes it true.
struct WakeCase {
    const char* name;
    // Built on the fixture's w and r, which the test sets before calling it.
    std::function<Condition*(class WakeUps&)> condition;  // false at first
    std::function<void(WakeUps&)> change;                 // on another thread
};

// The using declarations make the Engine helpers public so the case lambdas, which get the fixture
// by reference, can call them.
class WakeUps : public Engine, public ::testing::WithParamInterface<WakeCase> {
public:
    using Engine::reader;
    using Engine::subscriber;
    using Engine::write;
    DataWriter* w = nullptr;
    DataReader* r = nullptr;
};

// Enables mask on c and returns c, so a case can fetch, enable and return a status condition in
// one expression.
StatusCondition* enabled(StatusCondition* c, StatusMask mask) {
    EXPECT_EQ(c->set_enabled_statuses(mask), RETCODE_OK);
    return c;
}

const WakeCase wake_cases[] = {
    {"QueryConditionOnData",
     [](WakeUps& t) -> Condition* {
         // The change writes value 1, which meets the query "value > 0" and so turns the condition
         // true.
         return t.r->create_querycondition(ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE, "value > 0", {});
     },
     [](WakeUps& t) { WakeUps::write(t.w, 1, 1); }},
    {"ReadConditionOnSamplesRead",
     [](WakeUps& t) -> Condition* {
         // Writes first so a sample exists but is unread: the READ_SAMPLE_STATE condition stays
         // false until the other thread reads it.
         WakeUps::write(t.w, 1, 1);
         return t.r->create_readcondition(READ_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
     },
     [](WakeUps& t) { drain(t.r, false); }},
    {"ReaderStatusOnDataAvailable",
     [](WakeUps& t) -> Condition* { return enabled(t.r->get_statuscondition(), DATA_AVAILABLE_STATUS); },
     [](WakeUps& t) { WakeUps::write(t.w, 1, 1); }},
    {"SubscriberStatusOnDataOnReaders",
     [](WakeUps& t) -> Condition* { return enabled(t.subscriber->get_statuscondition(), DATA_ON_READERS_STATUS); },
     [](WakeUps& t) { WakeUps::write(t.w, 1, 1); }},
    {"WriterStatusOnPublicationMatched",
     [](WakeUps& t) -> Condition* {
         PublicationMatchedStatus matched;
         // The writer and reader made in the test body already matched; clearing that leaves the
         // condition false until the change makes another reader.
         t.w->get_publication_matched_status(matched);  // reading resets it
         return enabled(t.w->get_statuscondition(), PUBLICATION_MATCHED_STATUS);
     },
     [](WakeUps& t) { t.reader(); }},
    {"ReaderStatusOnceItsChangedStatusIsEnabled",
     [](WakeUps& t) -> Condition* {
         // Data is available but no status is enabled, so the condition is false; enabling
         // DATA_AVAILABLE from the other thread must wake the waiter with no new data written.
         WakeUps::write(t.w, 1, 1);
         return enabled(t.r->get_statuscondition(), 0);
     },
     [](WakeUps& t) { t.r->get_statuscondition()->set_enabled_statuses(DATA_AVAILABLE_STATUS); }},
};

TEST_P(WakeUps, AWaiterWakesWhenAnotherThreadTurnsItsConditionTrue) {
    w = writer();
    r = reader();
    // Called after w and r are made, since every case uses them.
    Condition* condition = GetParam().condition(*this);
    ASSERT_NE(condition, nullptr);
    ASSERT_FALSE(condition->get_trigger_value());
    WaitSet ws;
    // Never set: it checks that the wait reports only the conditions that are true, not everything
    // attached.
    GuardCondition unrelated;
    AnnouncesTheWait announces;
    ASSERT_EQ(ws.attach_condition(&unrelated), RETCODE_OK);
    ASSERT_EQ(ws.attach_condition(condition), RETCODE_OK);
    ASSERT_EQ(ws.attach_condition(&announces), RETCODE_OK);
    std::thread changing([&] {
        EXPECT_TRUE(announces.waiter_inside());
        GetParam().change(*this);
    });
    std::vector<Condition*> active;
    EXPECT_EQ(ws.wait(active, Duration_t{10, 0}), RETCODE_OK);
    changing.join();
    EXPECT_EQ(active, std::vector<Condition*>{condition});
}

// The generator appends each case's name to the test's name, for example QueryConditionOnData.
INSTANTIATE_TEST_SUITE_P(Conditions, WakeUps, ::testing::ValuesIn(wake_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An application's condition that, the first time a waiter evaluates it, has
// another thread write a sample: the read condition evaluated before it
// turns true after its evaluation and before the waiter could sleep.
class WritesWhenFirstEvaluated : public Condition {
public:
    explicit WritesWhenFirstEvaluated(std::function<void()> write) : write_(std::move(write)) {}
    // Waits for a write started by the first evaluation before the condition goes away.
    ~WritesWhenFirstEvaluated() override {
        if (writing_.valid()) writing_.wait();
    }
    bool get_trigger_value() override {
        // Every evaluation after the first answers false, so only the read condition can end the
        // wait.
        if (writing_.valid()) return false;
        writing_ = std::async(std::launch::async, write_);
        // A write that waited for this evaluation to end would never finish:
        // end the wait then, so the test fails rather than hangs.
        write_finished_ = writing_.wait_for(10s) == std::future_status::ready;
        return !write_finished_;
    }
    bool write_finished_ = false;

private:
    std::function<void()> write_;
    std::future<void> writing_;
};

// The read condition is attached first, so in the waiter's pass it is evaluated false and then
// turned true by the write before the waiter sleeps; the wait must still end with it active.
TEST_F(WaitSets, AChangeBetweenEvaluationAndSleepEndsTheWait) {
    DataWriter* w = writer();
    DataReader* r = reader();
    ReadCondition* data = r->create_readcondition(ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
    WritesWhenFirstEvaluated writes_meanwhile([&] { write(w, 1, 42); });
    WaitSet ws;
    ASSERT_EQ(ws.attach_condition(data), RETCODE_OK);
    ASSERT_EQ(ws.attach_condition(&writes_meanwhile), RETCODE_OK);
    std::vector<Condition*> active;
    EXPECT_EQ(ws.wait(active, Duration_t{10, 0}), RETCODE_OK);
    EXPECT_TRUE(writes_meanwhile.write_finished_);
    EXPECT_EQ(active, std::vector<Condition*>{data});
    ws.detach_condition(&writes_meanwhile);
}

TEST_F(WaitSets, AttachDetachAndWaitFollowTheirRules) {
    WaitSet ws;
    std::vector<Condition*> active;
    // An empty wait-set answers PRECONDITION_NOT_MET even for a zero-length wait.
    EXPECT_EQ(ws.wait(active, DURATION_ZERO), RETCODE_PRECONDITION_NOT_MET);  // nothing could wake it
    GuardCondition a, b;
    EXPECT_EQ(ws.attach_condition(nullptr), RETCODE_BAD_PARAMETER);
    // Detaching a condition never attached is refused with PRECONDITION_NOT_MET.
    EXPECT_EQ(ws.detach_condition(&a), RETCODE_PRECONDITION_NOT_MET);
    ASSERT_EQ(ws.attach_condition(&a), RETCODE_OK);
    // Attaching the same condition twice is accepted but not repeated: the list below holds a
    // once.
    ASSERT_EQ(ws.attach_condition(&a), RETCODE_OK);
    ASSERT_EQ(ws.attach_condition(&b), RETCODE_OK);
    std::vector<Condition*> attached;
    ws.get_conditions(attached);
    EXPECT_EQ(attached, (std::vector<Condition*>{&a, &b}));
    // A nanosecond part of 1,000,000,000 is not below one second, and the wait rejects it as
    // BAD_PARAMETER.
    EXPECT_EQ(ws.wait(active, Duration_t{0, 1000000000}), RETCODE_BAD_PARAMETER);
    ASSERT_EQ(ws.detach_condition(&a), RETCODE_OK);
    {
        // Destroyed while still attached; afterwards the list holds only b, so a destroyed
        // condition leaves the wait-set.
        GuardCondition short_lived;
        ws.attach_condition(&short_lived);
    }
    ws.get_conditions(attached);
    EXPECT_EQ(attached, std::vector<Condition*>{&b});
}

// Conditions taken away from under a wait by the deletes that take them:
// the wait returns once the last one goes, and no evaluation on the way
// reads an entity that is already freed (AddressSanitizer and
// ThreadSanitizer watch). Each case attaches conditions of entities it makes
// and deletes them all; a second wait-set evaluated without pause, and many
// conditions per reader, make an evaluation while they go all but certain.
constexpr int kConditionsPerReader = 64;

struct GoneCase {
    const char* name;
    // Returns the conditions to attach; remove must then delete every one of them.
    std::function<std::vector<Condition*>(class ConditionsGone&)> attach;
    std::function<void(ConditionsGone&)> remove;
};

class ConditionsGone : public Engine, public ::testing::WithParamInterface<GoneCase> {
public:
    using Engine::domain;
    using Engine::participant;
    using Engine::publisher;
    using Engine::reader;
    using Engine::subscriber;
    using Engine::topic;
    using Engine::writer;

    // A reader and its read and query conditions, status condition first.
    std::vector<Condition*> conditions_of(DataReader* r) {
        // The status condition goes first because read_conditions drops index 0.
        std::vector<Condition*> all{r->get_statuscondition()};
        // Alternates read and query conditions: with 64, that is 32 of each per reader, plus the
        // status condition.
        for (int i = 0; i < kConditionsPerReader; ++i)
            all.push_back(i % 2 == 0 ? static_cast<Condition*>(r->create_readcondition(
                                           ANY_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE))
                                     : r->create_querycondition(ANY_SAMPLE_STATE, ANY_VIEW_STATE,
                                                                ANY_INSTANCE_STATE, "value > 0", {}));
        return all;
    }
    // What is left is exactly what delete_readcondition and a reader's delete_contained_entities
    // remove.
    static std::vector<Condition*> read_conditions(std::vector<Condition*> all) {
        all.erase(all.begin());
        return all;
    }
    static std::vector<Condition*> joined(std::vector<Condition*> a, const std::vector<Condition*>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Set by the test before remove runs; EachReadConditionDeleted walks it to delete each
    // condition.
    std::vector<Condition*> attached;
    DataReader* r = nullptr;
    DataWriter* w = nullptr;
    Topic* alone = nullptr;
    DomainParticipant* own = nullptr;  // deleted by the case itself
};

const GoneCase gone_cases[] = {
    {"SubscriberDeletesItsReaders",
     [](ConditionsGone& t) {
         auto first = t.conditions_of(t.reader());
         // Two readers give 2 × 65 = 130 conditions for the subscriber's delete to take.
         return ConditionsGone::joined(first, t.conditions_of(t.reader()));
     },
     [](ConditionsGone& t) { EXPECT_EQ(t.subscriber->delete_contained_entities(), RETCODE_OK); }},
    {"ParticipantDeletesItsEntities",
     [](ConditionsGone& t) {
         t.w = t.writer();
         auto readers = ConditionsGone::joined(t.conditions_of(t.reader()), t.conditions_of(t.reader()));
         // Adds status conditions of every kind of entity the participant holds, so its
         // delete_contained_entities must take them all.
         return ConditionsGone::joined(readers, {t.subscriber->get_statuscondition(), t.publisher->get_statuscondition(),
                                                 t.w->get_statuscondition(), t.topic->get_statuscondition()});
     },
     [](ConditionsGone& t) { EXPECT_EQ(t.participant->delete_contained_entities(), RETCODE_OK); }},
    {"ReaderDeletesItsConditions",
     [](ConditionsGone& t) { return ConditionsGone::read_conditions(t.conditions_of(t.r = t.reader())); },
     [](ConditionsGone& t) { EXPECT_EQ(t.r->delete_contained_entities(), RETCODE_OK); }},
    {"EachReadConditionDeleted",
     [](ConditionsGone& t) { return ConditionsGone::read_conditions(t.conditions_of(t.r = t.reader())); },
     [](ConditionsGone& t) {
         // Every attached condition here came from read_conditions, so each cast gives a read or
         // query condition.
         for (Condition* c : t.attached)
             EXPECT_EQ(t.r->delete_readcondition(dynamic_cast<ReadCondition*>(c)), RETCODE_OK);
     }},
    {"ReaderThenItsSubscriberDeleted",
     [](ConditionsGone& t) {
         t.r = t.reader();
         return std::vector<Condition*>{t.subscriber->get_statuscondition(), t.r->get_statuscondition()};
     },
     [](ConditionsGone& t) {
         EXPECT_EQ(t.subscriber->delete_datareader(t.r), RETCODE_OK);
         EXPECT_EQ(t.participant->delete_subscriber(t.subscriber), RETCODE_OK);
     }},
    {"WriterThenItsPublisherDeleted",
     [](ConditionsGone& t) {
         t.w = t.writer();
         return std::vector<Condition*>{t.publisher->get_statuscondition(), t.w->get_statuscondition()};
     },
     [](ConditionsGone& t) {
         EXPECT_EQ(t.publisher->delete_datawriter(t.w), RETCODE_OK);
         EXPECT_EQ(t.participant->delete_publisher(t.publisher), RETCODE_OK);
     }},
    {"TopicDeleted",
     [](ConditionsGone& t) {
         // A topic made only to be deleted, with no reader or writer on it.
         t.alone = t.participant->create_topic("Alone", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
         return std::vector<Condition*>{t.alone->get_statuscondition()};
     },
     [](ConditionsGone& t) { EXPECT_EQ(t.participant->delete_topic(t.alone), RETCODE_OK); }},
    {"ParticipantDeletedThroughTheFactory",
     [](ConditionsGone& t) {
         // A participant of the test's own in the same domain, so the factory can delete it
         // without touching the fixture's participant.
         t.own = factory()->create_participant(t.domain, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
         return std::vector<Condition*>{t.own->get_statuscondition()};
     },
     [](ConditionsGone& t) { EXPECT_EQ(factory()->delete_participant(t.own), RETCODE_OK); }},
};

TEST_P(ConditionsGone, AWaitReturnsOnceItsLastConditionIsDeletedAndReadsNothingFreed) {
    WaitSet waited, polled;  // one thread waits with no time-out, another evaluates without pause
    AnnouncesTheWait announces;
    attached = GetParam().attach(*this);
    for (Condition* c : attached) {
        // With no status enabled a status condition stays false, so only the deletes can end the
        // wait.
        if (auto* status = dynamic_cast<StatusCondition*>(c)) status->set_enabled_statuses(0);  // stays false
        ASSERT_EQ(waited.attach_condition(c), RETCODE_OK);
        ASSERT_EQ(polled.attach_condition(c), RETCODE_OK);
    }
    ASSERT_EQ(waited.attach_condition(&announces), RETCODE_OK);
    std::vector<Condition*> active;
    std::promise<ReturnCode_t> answer;
    // A promise, so the main thread can wait with a bound instead of joining a thread that might
    // never return.
    std::thread waiter([&] { answer.set_value(waited.wait(active, DURATION_INFINITE)); });
    std::future<ReturnCode_t> returned = answer.get_future();
    std::atomic<bool> polling{false};
    ReturnCode_t last_poll = RETCODE_OK;
    std::thread poller([&] {
        std::vector<Condition*> none;
        do {
            // TIMEOUT while any condition remains attached; PRECONDITION_NOT_MET once the deletes
            // have taken the last one, which ends the loop.
            last_poll = polled.wait(none, DURATION_ZERO);
            // Set after the first poll, so the deletes begin only while evaluations are already
            // running.
            polling = true;
        } while (last_poll == RETCODE_TIMEOUT);
    });
    const bool inside = announces.waiter_inside();
    while (!polling) std::this_thread::yield();
    // Detached before the deletes, or the announcer would stay attached and keep the wait from
    // running out of conditions.
    ASSERT_EQ(waited.detach_condition(&announces), RETCODE_OK);
    GetParam().remove(*this);
    if (!inside || returned.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << (inside ? "the wait did not return" : "the wait did not begin");
        std::abort();  // a joined thread would hang the test program
    }
    waiter.join();
    poller.join();
    // The wait ends because nothing is left that could wake it, not because a condition turned
    // true.
    EXPECT_EQ(returned.get(), RETCODE_PRECONDITION_NOT_MET);
    EXPECT_TRUE(active.empty());
    EXPECT_EQ(last_poll, RETCODE_PRECONDITION_NOT_MET);
}

INSTANTIATE_TEST_SUITE_P(Deletes, ConditionsGone, ::testing::ValuesIn(gone_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// While the first thread is inside wait, a second wait on the same wait-set is refused at once,
// even with a zero time-out.
TEST_F(WaitSets, OnlyOneThreadWaitsOnAWaitSetAtATime) {
    WaitSet ws;
    GuardCondition guard;
    AnnouncesTheWait announces;
    ws.attach_condition(&guard);
    ws.attach_condition(&announces);
    std::thread first([&] {
        std::vector<Condition*> active;
        EXPECT_EQ(ws.wait(active, DURATION_INFINITE), RETCODE_OK);
    });
    EXPECT_TRUE(announces.waiter_inside());
    std::vector<Condition*> active;
    EXPECT_EQ(ws.wait(active, DURATION_ZERO), RETCODE_PRECONDITION_NOT_MET);
    // Ends the first thread's infinite wait so it can be joined.
    guard.set_trigger_value(true);
    first.join();
}

}  // namespace
