// An event is never lost because its listener changed: a listener call
// queued for an entity whose listener is replaced before the call is made
// goes to the listener installed now, and with none to hear it the status
// stays set, for a status condition or a getter to find.
#include <array>
#include <atomic>
#include <functional>
#include <thread>

#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

// How often each status kind was heard, by bit.
struct Tally {
    std::array<std::atomic<int>, 32> calls{};
    void hear(StatusKind kind) { ++calls[size_t(__builtin_ctz(kind))]; }
    int of(StatusKind kind) const { return calls[size_t(__builtin_ctz(kind))].load(); }
};

// A subscriber listener hears every reader status too.
struct ReaderEar : SubscriberListener {
    explicit ReaderEar(Tally& t) : tally(t) {}
    void on_data_available(DataReader*) override { tally.hear(DATA_AVAILABLE_STATUS); }
    void on_sample_rejected(DataReader*, const SampleRejectedStatus&) override { tally.hear(SAMPLE_REJECTED_STATUS); }
    void on_liveliness_changed(DataReader*, const LivelinessChangedStatus&) override {
        tally.hear(LIVELINESS_CHANGED_STATUS);
    }
    void on_requested_incompatible_qos(DataReader*, const RequestedIncompatibleQosStatus&) override {
        tally.hear(REQUESTED_INCOMPATIBLE_QOS_STATUS);
    }
    void on_subscription_matched(DataReader*, const SubscriptionMatchedStatus& s) override {
        tally.hear(SUBSCRIPTION_MATCHED_STATUS);
        matched_change = s.current_count_change;
    }
    void on_data_on_readers(Subscriber*) override { tally.hear(DATA_ON_READERS_STATUS); }
    Tally& tally;
    int matched_change = 0;
};

struct WriterEar : DataWriterListener {
    explicit WriterEar(Tally& t) : tally(t) {}
    void on_offered_incompatible_qos(DataWriter*, const OfferedIncompatibleQosStatus&) override {
        tally.hear(OFFERED_INCOMPATIBLE_QOS_STATUS);
    }
    void on_publication_matched(DataWriter*, const PublicationMatchedStatus&) override {
        tally.hear(PUBLICATION_MATCHED_STATUS);
    }
    Tally& tally;
};

struct TopicEar : TopicListener {
    explicit TopicEar(Tally& t) : tally(t) {}
    void on_inconsistent_topic(Topic*, const InconsistentTopicStatus&) override {
        tally.hear(INCONSISTENT_TOPIC_STATUS);
    }
    Tally& tally;
};

// Runs `inside` from its reader's on_data_available.
struct Trigger : DataReaderListener {
    explicit Trigger(std::function<void()> f) : inside(std::move(f)) {}
    void on_data_available(DataReader* r) override {
        drain(r);
        inside();
    }
    std::function<void()> inside;
};

// The entities of topic "B", one of which (the target) hears the event.
struct EventScene : Engine {
    void SetUp() override {
        Engine::SetUp();
        topic_b = participant->create_topic("B", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
        subscriber_b = participant->create_subscriber(SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
        ASSERT_NE(topic_b, nullptr);
    }

    DataReader* reader_b(const ReaderQosEdit& edit = nullptr, DataReaderListener* l = nullptr, StatusMask m = 0) {
        DataReaderQos qos;
        qos.history.kind = KEEP_ALL_HISTORY_QOS;
        if (edit) edit(qos);
        return subscriber_b->create_datareader(topic_b, qos, l, m);
    }
    DataWriter* writer_b(const WriterQosEdit& edit = nullptr, DataWriterListener* l = nullptr, StatusMask m = 0) {
        DataWriterQos qos;
        if (edit) edit(qos);
        return publisher->create_datawriter(topic_b, qos, l, m);
    }

    using Engine::ReaderQosEdit;
    using Engine::WriterQosEdit;
    using Engine::domain;
    using Engine::join;
    using Engine::write;
    Topic* topic_b = nullptr;
    Subscriber* subscriber_b = nullptr;
};

// One status kind: the target entity made with `old` listening for it, what
// a callback does to raise it, and how the target's listener is replaced.
struct EventCase {
    const char* name;
    StatusKind kind;
    // Makes the target entity with `ear` on `kind`; answers the function
    // that raises the event and the one that installs another listener
    // (null: none) for `kind`, and the target's status condition.
    struct Made {
        std::function<void()> raise;
        std::function<ReturnCode_t(Tally*)> replace;
        StatusCondition* condition;
    };
    std::function<Made(EventScene&, Tally& old)> make;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

const auto reliable = [](DataReaderQos& q) { q.reliability.kind = RELIABLE_RELIABILITY_QOS; };
const auto best_effort_writer = [](DataWriterQos& q) { q.reliability.kind = BEST_EFFORT_RELIABILITY_QOS; };

template <class Entity, class Ear>
std::function<ReturnCode_t(Tally*)> replacing(Entity* e, StatusKind kind) {
    return [e, kind](Tally* t) { return t ? e->set_listener(new Ear(*t), kind) : e->set_listener(nullptr, 0); };
}

EventCase::Made on_reader(EventScene& s, Tally& old, StatusKind kind, const EventScene::ReaderQosEdit& edit,
                          std::function<void(DataReader*)> raise) {
    DataReader* r = s.reader_b(edit, new ReaderEar(old), kind);
    return {[r, raise] { raise(r); }, replacing<DataReader, ReaderEar>(r, kind), r->get_statuscondition()};
}

EventCase::Made on_writer(EventScene& s, Tally& old, StatusKind kind, const EventScene::WriterQosEdit& edit,
                          std::function<void()> raise) {
    DataWriter* w = s.writer_b(edit, new WriterEar(old), kind);
    return {raise, replacing<DataWriter, WriterEar>(w, kind), w->get_statuscondition()};
}

const EventCase event_cases[] = {
    {"DataAvailable", DATA_AVAILABLE_STATUS,
     [](EventScene& s, Tally& old) {
         DataWriter* w = s.writer_b();
         return on_reader(s, old, DATA_AVAILABLE_STATUS, nullptr, [&s, w](DataReader*) { s.write(w, 1, 1); });
     }},
    {"SampleRejected", SAMPLE_REJECTED_STATUS,
     [](EventScene& s, Tally& old) {
         DataWriter* w = s.writer_b();
         const auto one_sample = [](DataReaderQos& q) { q.resource_limits.max_samples = 1; };
         auto made = on_reader(s, old, SAMPLE_REJECTED_STATUS, one_sample, [&s, w](DataReader*) { s.write(w, 1, 2); });
         EXPECT_EQ(s.write(w, 1, 1), RETCODE_OK);  // fills the reader
         return made;
     }},
    {"SubscriptionMatched", SUBSCRIPTION_MATCHED_STATUS,
     [](EventScene& s, Tally& old) {
         return on_reader(s, old, SUBSCRIPTION_MATCHED_STATUS, nullptr, [&s](DataReader*) { s.writer_b(); });
     }},
    {"LivelinessChanged", LIVELINESS_CHANGED_STATUS,
     [](EventScene& s, Tally& old) {
         return on_reader(s, old, LIVELINESS_CHANGED_STATUS, nullptr, [&s](DataReader*) { s.writer_b(); });
     }},
    {"RequestedIncompatibleQos", REQUESTED_INCOMPATIBLE_QOS_STATUS,
     [](EventScene& s, Tally& old) {
         return on_reader(s, old, REQUESTED_INCOMPATIBLE_QOS_STATUS, reliable,
                          [&s](DataReader*) { s.writer_b(best_effort_writer); });
     }},
    {"PublicationMatched", PUBLICATION_MATCHED_STATUS,
     [](EventScene& s, Tally& old) {
         return on_writer(s, old, PUBLICATION_MATCHED_STATUS, nullptr, [&s] { s.reader_b(); });
     }},
    {"OfferedIncompatibleQos", OFFERED_INCOMPATIBLE_QOS_STATUS,
     [](EventScene& s, Tally& old) {
         return on_writer(s, old, OFFERED_INCOMPATIBLE_QOS_STATUS, best_effort_writer, [&s] { s.reader_b(reliable); });
     }},
    {"DataOnReaders", DATA_ON_READERS_STATUS,
     [](EventScene& s, Tally& old) {
         s.reader_b();
         DataWriter* w = s.writer_b();
         EXPECT_EQ(s.subscriber_b->set_listener(new ReaderEar(old), DATA_ON_READERS_STATUS), RETCODE_OK);
         return EventCase::Made{[&s, w] { s.write(w, 1, 1); },
                                replacing<Subscriber, ReaderEar>(s.subscriber_b, DATA_ON_READERS_STATUS),
                                s.subscriber_b->get_statuscondition()};
     }},
    {"InconsistentTopic", INCONSISTENT_TOPIC_STATUS,
     [](EventScene& s, Tally& old) {
         EXPECT_EQ(s.topic_b->set_listener(new TopicEar(old), INCONSISTENT_TOPIC_STATUS), RETCODE_OK);
         DomainParticipant* other = s.join(s.domain);
         const TypeDescriptor same_layout = ZORVEX_KEYED_TYPE(Sample, id);
         EXPECT_EQ(other->register_type("Other", &same_layout), RETCODE_OK);  // another type name
         return EventCase::Made{
             [other] { other->create_topic("B", "Other", TOPIC_QOS_DEFAULT, nullptr, 0); },
             replacing<Topic, TopicEar>(s.topic_b, INCONSISTENT_TOPIC_STATUS), s.topic_b->get_statuscondition()};
     }},
};

class ListenerChangeCase : public EventScene, public ::testing::WithParamInterface<EventCase> {};

// A's callback raises the event on B, whose call is queued behind the
// callback, then replaces B's listener: the event goes to the new listener.
TEST_P(ListenerChangeCase, AnEventQueuedBeforeTheListenerIsReplacedGoesToTheNewOne) {
    const EventCase& c = GetParam();
    Tally old_ear, new_ear;
    EventCase::Made made = c.make(*this, old_ear);
    const int before = old_ear.of(c.kind);
    reader(nullptr, new Trigger([&] {
               made.raise();
               EXPECT_EQ(made.replace(&new_ear), RETCODE_OK);
           }),
           DATA_AVAILABLE_STATUS);
    ASSERT_EQ(write(writer(), 1, 1), RETCODE_OK);
    EXPECT_EQ(old_ear.of(c.kind), before);
    EXPECT_EQ(new_ear.of(c.kind), 1);
}

// Replaced by no listener at all, the event stays in the status: its
// condition is true until the status is read.
TEST_P(ListenerChangeCase, AnEventQueuedBeforeTheListenerIsRemovedStaysInTheStatus) {
    const EventCase& c = GetParam();
    Tally old_ear;
    EventCase::Made made = c.make(*this, old_ear);
    const int before = old_ear.of(c.kind);
    ASSERT_EQ(made.condition->set_enabled_statuses(c.kind), RETCODE_OK);
    reader(nullptr, new Trigger([&] {
               made.raise();
               EXPECT_EQ(made.replace(nullptr), RETCODE_OK);
           }),
           DATA_AVAILABLE_STATUS);
    ASSERT_EQ(write(writer(), 1, 1), RETCODE_OK);
    EXPECT_EQ(old_ear.of(c.kind), before);
    EXPECT_TRUE(made.condition->get_trigger_value());
    EXPECT_TRUE(made.condition->get_entity()->get_status_changes() & c.kind);
}

INSTANTIATE_TEST_SUITE_P(EveryQueuedKind, ListenerChangeCase, ::testing::ValuesIn(event_cases),
                         [](const ::testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Hears data without reading it.
struct DataEar : SubscriberListener {
    void on_data_available(DataReader*) override { ++data_available; }
    void on_data_on_readers(Subscriber*) override { ++on_readers; }
    int data_available = 0, on_readers = 0;
};

struct DataStatuses : Engine {
    // Whether the reader shows DATA_AVAILABLE and its subscriber
    // DATA_ON_READERS, through their status changes and conditions.
    std::pair<bool, bool> shown(DataReader* r) {
        StatusCondition* rc = r->get_statuscondition();
        StatusCondition* sc = subscriber->get_statuscondition();
        EXPECT_EQ(rc->set_enabled_statuses(DATA_AVAILABLE_STATUS), RETCODE_OK);
        EXPECT_EQ(sc->set_enabled_statuses(DATA_ON_READERS_STATUS), RETCODE_OK);
        const bool available = (r->get_status_changes() & DATA_AVAILABLE_STATUS) != 0;
        const bool on_readers = (subscriber->get_status_changes() & DATA_ON_READERS_STATUS) != 0;
        EXPECT_EQ(rc->get_trigger_value(), available);
        EXPECT_EQ(sc->get_trigger_value(), on_readers);
        return {available, on_readers};
    }
};

// New data sets DATA_AVAILABLE on the reader and DATA_ON_READERS on its
// subscriber; reading or taking resets both.
TEST_F(DataStatuses, NewDataSetsBothAndAReadResetsBoth) {
    DataReader* r = reader();
    ASSERT_EQ(write(writer(), 1, 1), RETCODE_OK);
    EXPECT_EQ(shown(r), std::make_pair(true, true));
    drain(r, false);
    EXPECT_EQ(shown(r), std::make_pair(false, false));
}

// Calling on_data_available on any reader of a subscriber resets the
// subscriber's DATA_ON_READERS as well as that reader's DATA_AVAILABLE.
TEST_F(DataStatuses, OnDataAvailableResetsTheSubscribersDataOnReaders) {
    auto* ear = new DataEar;
    DataReader* r = reader(nullptr, ear, DATA_AVAILABLE_STATUS);
    DataReader* quiet = reader();
    ASSERT_EQ(write(writer(), 1, 1), RETCODE_OK);
    EXPECT_EQ(ear->data_available, 1);
    EXPECT_EQ(shown(r), std::make_pair(false, false));
    EXPECT_TRUE(quiet->get_status_changes() & DATA_AVAILABLE_STATUS);  // its own status is its own
}

// on_data_on_readers resets DATA_ON_READERS and leaves the readers'
// DATA_AVAILABLE set, for a read or notify_datareaders.
TEST_F(DataStatuses, OnDataOnReadersResetsOnlyTheSubscribersStatus) {
    auto* ear = new DataEar;
    ASSERT_EQ(subscriber->set_listener(ear, DATA_ON_READERS_STATUS), RETCODE_OK);
    DataReader* r = reader();
    ASSERT_EQ(write(writer(), 1, 1), RETCODE_OK);
    EXPECT_EQ(ear->on_readers, 1);
    EXPECT_EQ(shown(r), std::make_pair(true, false));
}

}  // namespace
