// Callbacks that act on each other's entities. Sides, each with an entity
// whose listener hears an event raised on that side's own thread; once all
// the callbacks are inside, each replaces the next side's listener or
// deletes the next side's entity. Each call waits for the callbacks through
// what it releases, and each such callback waits in its own call for the
// next: one call of the ring must be refused, with RETCODE_ILLEGAL_OPERATION
// and nothing changed, and the others succeed once the refused callback has
// returned. A callback acting on an entity whose callback waits for nothing
// is never refused.
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;
using namespace std::chrono_literals;

struct Meets;

struct Side {
    DomainParticipant* participant = nullptr;
    std::string name;  // of its topic
    Topic* topic = nullptr;
    Publisher* publisher = nullptr;
    Subscriber* subscriber = nullptr;
    DataWriter* writer = nullptr;
    DataReader* reader = nullptr;
    Meets* listener = nullptr;  // the one installed on the entity under test
    bool gone = false;          // its participant deleted by the test
};

constexpr int kSides = 3;

// Where the callbacks meet: each counts itself in once, waits for the
// others, then makes its side's act.
struct Meeting {
    std::function<ReturnCode_t(int side)> act;
    int sides = 2;  // taking part
    std::atomic<int> inside{0};
    std::atomic<bool> arrived[kSides] = {false, false, false};
    std::atomic<bool> acting[kSides] = {false, false, false};
    ReturnCode_t answer[kSides] = {RETCODE_OK, RETCODE_OK, RETCODE_OK};

    void meet(int side) {
        if (arrived[side].exchange(true)) return;  // later calls pass by
        ++inside;
        while (inside.load() < sides) std::this_thread::yield();
        acting[side] = true;
        answer[side] = act(side);
    }
};

// A listener of any kind that meets in the callback the kind listens to.
struct Meets : DomainParticipantListener {
    Meets(Meeting& m, int s) : meeting(m), side(s) {}
    void on_data_available(DataReader*) override { meeting.meet(side); }
    void on_data_on_readers(Subscriber*) override { meeting.meet(side); }
    void on_publication_matched(DataWriter*, const PublicationMatchedStatus&) override { meeting.meet(side); }
    void on_inconsistent_topic(Topic*, const InconsistentTopicStatus&) override { meeting.meet(side); }
    Meeting& meeting;
    const int side;
};

// Per entity kind: how the side's entity gets its listener, the event that
// calls it on the calling thread, and how another side replaces its
// listener or deletes it (the first answer that is not OK, else OK).
struct ReaderKind {
    static void listen(Side& s, Meets* l) {
        s.reader = s.subscriber->create_datareader(s.topic, DATAREADER_QOS_DEFAULT, l, DATA_AVAILABLE_STATUS);
        s.writer = s.publisher->create_datawriter(s.topic, DATAWRITER_QOS_DEFAULT, nullptr, 0);
    }
    static void raise(Side& s, DomainParticipant*) {
        const Sample one = sample(1, 1);
        EXPECT_EQ(s.writer->write(&one, HANDLE_NIL), RETCODE_OK);
    }
    static ReturnCode_t replace(Side& s) { return s.reader->set_listener(nullptr, 0); }
    static Meets* installed(Side& s) { return dynamic_cast<Meets*>(s.reader->get_listener()); }
    static ReturnCode_t remove(Side& s) {
        DataReader* r = s.reader;
        return s.subscriber->delete_datareader(r);
    }
};

struct WriterKind {
    static void listen(Side& s, Meets* l) {
        s.writer = s.publisher->create_datawriter(s.topic, DATAWRITER_QOS_DEFAULT, l, PUBLICATION_MATCHED_STATUS);
    }
    static void raise(Side& s, DomainParticipant*) {
        ASSERT_NE(s.subscriber->create_datareader(s.topic, DATAREADER_QOS_DEFAULT, nullptr, 0), nullptr);
    }
    static ReturnCode_t replace(Side& s) { return s.writer->set_listener(nullptr, 0); }
    static Meets* installed(Side& s) { return dynamic_cast<Meets*>(s.writer->get_listener()); }
    static ReturnCode_t remove(Side& s) {
        DataWriter* w = s.writer;
        return s.publisher->delete_datawriter(w);
    }
};

struct SubscriberKind {
    static void listen(Side& s, Meets* l) {
        ASSERT_EQ(s.subscriber->set_listener(l, DATA_ON_READERS_STATUS), RETCODE_OK);
        ReaderKind::listen(s, nullptr);
    }
    static void raise(Side& s, DomainParticipant* p) { ReaderKind::raise(s, p); }
    static ReturnCode_t replace(Side& s) { return s.subscriber->set_listener(nullptr, 0); }
    static Meets* installed(Side& s) { return dynamic_cast<Meets*>(s.subscriber->get_listener()); }
    static ReturnCode_t remove(Side& s) {
        ReturnCode_t rc = s.subscriber->delete_contained_entities();
        Subscriber* doomed = s.subscriber;
        return rc != RETCODE_OK ? rc : s.participant->delete_subscriber(doomed);
    }
};

// The publisher's listener hears its writers' events, which pass the
// writers' gates: deleting its writers is what waits for those calls.
struct PublisherKind {
    static void listen(Side& s, Meets* l) {
        ASSERT_EQ(s.publisher->set_listener(l, PUBLICATION_MATCHED_STATUS), RETCODE_OK);
        WriterKind::listen(s, nullptr);
    }
    static void raise(Side& s, DomainParticipant* p) { WriterKind::raise(s, p); }
    static ReturnCode_t replace(Side& s) { return s.publisher->set_listener(nullptr, 0); }
    static Meets* installed(Side& s) { return dynamic_cast<Meets*>(s.publisher->get_listener()); }
    static ReturnCode_t remove(Side& s) {
        ReturnCode_t rc = s.publisher->delete_contained_entities();
        Publisher* doomed = s.publisher;
        return rc != RETCODE_OK ? rc : s.participant->delete_publisher(doomed);
    }
};

// Another participant makes a topic of the side's topic name and another
// type.
struct TopicKind {
    static void listen(Side& s, Meets* l) { ASSERT_EQ(s.topic->set_listener(l, INCONSISTENT_TOPIC_STATUS), RETCODE_OK); }
    static void raise(Side& s, DomainParticipant* rival) {
        ASSERT_NE(rival->create_topic(s.name, "Other", TOPIC_QOS_DEFAULT, nullptr, 0), nullptr);
    }
    static ReturnCode_t replace(Side& s) { return s.topic->set_listener(nullptr, 0); }
    static Meets* installed(Side& s) { return dynamic_cast<Meets*>(s.topic->get_listener()); }
    static ReturnCode_t remove(Side& s) {
        Topic* t = s.topic;
        return s.participant->delete_topic(t);
    }
};

struct ParticipantKind {
    static void listen(Side& s, Meets* l) {
        ASSERT_EQ(s.participant->set_listener(l, DATA_AVAILABLE_STATUS), RETCODE_OK);
        ReaderKind::listen(s, nullptr);
    }
    static void raise(Side& s, DomainParticipant* p) { ReaderKind::raise(s, p); }
    static ReturnCode_t replace(Side& s) { return s.participant->set_listener(nullptr, 0); }
    static Meets* installed(Side& s) { return dynamic_cast<Meets*>(s.participant->get_listener()); }
    static constexpr bool deletes_participant = true;
    static ReturnCode_t remove(Side& s) {
        ReturnCode_t rc = s.participant->delete_contained_entities();
        DomainParticipant* doomed = s.participant;
        return rc != RETCODE_OK ? rc : factory()->delete_participant(doomed);
    }
};

struct Other {
    double anything;
};

template <class Kind, class = void>
struct DeletesParticipant : std::false_type {};
template <class Kind>
struct DeletesParticipant<Kind, std::void_t<decltype(Kind::deletes_participant)>> : std::true_type {};

template <class Kind>
class CallbacksAcross : public ::testing::Test {
protected:
    void SetUp() override {
        const DomainId_t domain = fresh_domain();
        const TypeDescriptor sample_type = ZORVEX_KEYED_TYPE(Sample, id);
        const TypeDescriptor other_type = ZORVEX_UNKEYED_TYPE(Other);
        rival_ = factory()->create_participant(domain, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
        ASSERT_EQ(rival_->register_type("Other", &other_type), RETCODE_OK);
        for (int i = 0; i < kSides; ++i) {
            Side& s = sides_[i];
            s.participant = factory()->create_participant(domain, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
            ASSERT_EQ(s.participant->register_type("Sample", &sample_type), RETCODE_OK);
            s.name = "Side" + std::to_string(i);
            s.topic = s.participant->create_topic(s.name, "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
            s.publisher = s.participant->create_publisher(PUBLISHER_QOS_DEFAULT, nullptr, 0);
            s.subscriber = s.participant->create_subscriber(SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
            s.listener = new Meets(meeting_, i);
            Kind::listen(s, s.listener);
        }
    }

    void TearDown() override {
        for (Side& s : sides_)
            if (s.participant != nullptr && !s.gone) leave(s.participant);
        if (rival_ != nullptr) leave(rival_);
    }
    static void leave(DomainParticipant* p) {
        EXPECT_EQ(p->delete_contained_entities(), RETCODE_OK);
        EXPECT_EQ(factory()->delete_participant(p), RETCODE_OK);
    }

    // The side's entity was deleted: with its participant, for that kind.
    void removed(Side& s) { s.gone = DeletesParticipant<Kind>::value; }

    // Raises the events of the first `sides` sides, each on a thread of its
    // own, so that their callbacks meet and act; fails rather than hangs
    // should they wait for each other.
    void meet(std::function<ReturnCode_t(int side)> act, int sides = 2) {
        meeting_.act = std::move(act);
        meeting_.sides = sides;
        std::promise<void> done[kSides];
        std::thread raising[kSides];
        for (int i = 0; i < sides; ++i)
            raising[i] = std::thread([this, i, &done] {
                Kind::raise(sides_[i], rival_);
                done[i].set_value();
            });
        for (int i = 0; i < sides; ++i)
            if (done[i].get_future().wait_for(10s) != std::future_status::ready) {
                ADD_FAILURE() << "the callbacks wait for each other";
                std::abort();  // a joined thread would hang the test program
            }
        for (int i = 0; i < sides; ++i) raising[i].join();
    }

    // Of the sides that took part, exactly one was refused and the others
    // answered OK: the side refused.
    int refused_side() {
        int refused = -1, ok = 0;
        for (int i = 0; i < meeting_.sides; ++i) {
            if (meeting_.answer[i] == RETCODE_ILLEGAL_OPERATION) refused = refused < 0 ? i : kSides;
            ok += meeting_.answer[i] == RETCODE_OK ? 1 : 0;
        }
        EXPECT_EQ(ok, meeting_.sides - 1);
        EXPECT_TRUE(refused >= 0 && refused < kSides) << "not exactly one call refused";
        return refused >= 0 && refused < kSides ? refused : 0;
    }

    Side sides_[kSides];
    DomainParticipant* rival_ = nullptr;
    Meeting meeting_;
};

using Kinds = ::testing::Types<ReaderKind, WriterKind, SubscriberKind, PublisherKind, TopicKind, ParticipantKind>;
TYPED_TEST_SUITE(CallbacksAcross, Kinds);

TYPED_TEST(CallbacksAcross, ReplacingEachOthersListenerRefusesOneAndChangesNothingThere) {
    this->meet([this](int side) { return TypeParam::replace(this->sides_[1 - side]); });
    Side& kept = this->sides_[1 - this->refused_side()];  // the refused callback acted on this side
    EXPECT_EQ(TypeParam::installed(kept), kept.listener) << "the refused call changed the listener";
    EXPECT_EQ(TypeParam::replace(kept), RETCODE_OK) << "once its callback has returned, the call goes through";
}

TYPED_TEST(CallbacksAcross, DeletingEachOthersEntityRefusesOneAndTheRetrySucceeds) {
    this->meet([this](int side) { return TypeParam::remove(this->sides_[1 - side]); });
    Side& kept = this->sides_[1 - this->refused_side()];
    EXPECT_EQ(TypeParam::remove(kept), RETCODE_OK);
    this->removed(this->sides_[0]);
    this->removed(this->sides_[1]);
}

// Three callbacks, each deleting the next one's entity: a cycle through a
// third thread is found as one between two.
TYPED_TEST(CallbacksAcross, ARingOfThreeDeletesRefusesOneAndTheRetrySucceeds) {
    this->meet([this](int side) { return TypeParam::remove(this->sides_[(side + 1) % kSides]); }, kSides);
    Side& kept = this->sides_[(this->refused_side() + 1) % kSides];
    EXPECT_EQ(TypeParam::remove(kept), RETCODE_OK);
    for (Side& s : this->sides_) this->removed(s);
}

// Only one side acts; the other's callback returns once the first has
// begun its call, which then waits for it and succeeds.
TYPED_TEST(CallbacksAcross, ACallbackDeletingAnEntityWhoseCallbackWaitsForNothingSucceeds) {
    this->meet([this](int side) {
        if (side == 1) {
            while (!this->meeting_.acting[0]) std::this_thread::yield();
            return RETCODE_OK;
        }
        return TypeParam::remove(this->sides_[1]);
    });
    EXPECT_EQ(this->meeting_.answer[0], RETCODE_OK);
    this->removed(this->sides_[1]);
}

}  // namespace
