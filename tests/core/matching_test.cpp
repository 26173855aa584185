// Which writers and readers match, and what both sides are told.
#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

using Matching = Engine;

// The writer and reader match as soon as both exist, so the first status read already shows one
// match with a change of 1.
TEST_F(Matching, MatchAndUnmatchAreCountedOnBothSides) {
    DataWriter* w = writer();
    DataReader* r = reader();
    PublicationMatchedStatus pub;
    ASSERT_EQ(w->get_publication_matched_status(pub), RETCODE_OK);
    EXPECT_EQ(pub.total_count, 1);
    EXPECT_EQ(pub.current_count, 1);
    EXPECT_EQ(pub.current_count_change, 1);
    EXPECT_EQ(pub.last_subscription_handle, r->get_instance_handle());
    SubscriptionMatchedStatus sub;
    ASSERT_EQ(r->get_subscription_matched_status(sub), RETCODE_OK);
    EXPECT_EQ(sub.current_count, 1);
    EXPECT_EQ(sub.last_publication_handle, w->get_instance_handle());

    // The vector starts with two entries. get_matched_subscriptions must replace its contents, as
    // the check for exactly one handle shows.
    std::vector<InstanceHandle_t> handles{HANDLE_NIL, HANDLE_NIL};
    ASSERT_EQ(w->get_matched_subscriptions(handles), RETCODE_OK);
    EXPECT_EQ(handles, std::vector<InstanceHandle_t>{r->get_instance_handle()});
    SubscriptionBuiltinTopicData data;
    ASSERT_EQ(w->get_matched_subscription_data(data, r->get_instance_handle()), RETCODE_OK);
    EXPECT_EQ(data.topic_name, "Readings");
    EXPECT_EQ(data.type_name, "Sample");
    // The writer sees the reader's default BEST_EFFORT, and the reader sees the writer's default
    // RELIABLE. These defaults are compatible.
    EXPECT_EQ(data.reliability.kind, BEST_EFFORT_RELIABILITY_QOS);
    PublicationBuiltinTopicData pdata;
    EXPECT_EQ(r->get_matched_publication_data(pdata, w->get_instance_handle()), RETCODE_OK);
    EXPECT_EQ(pdata.reliability.kind, RELIABLE_RELIABILITY_QOS);
    // r's own handle names no matched publication, so the lookup gives BAD_PARAMETER.
    EXPECT_EQ(r->get_matched_publication_data(pdata, r->get_instance_handle()), RETCODE_BAD_PARAMETER);

    // A successful delete_datareader also sets r to null, which the next check relies on.
    ASSERT_EQ(subscriber->delete_datareader(r), RETCODE_OK);
    EXPECT_EQ(r, nullptr);
    ASSERT_EQ(w->get_publication_matched_status(pub), RETCODE_OK);
    EXPECT_EQ(pub.total_count, 1);
    // The change fields count only since the last read. total_count stays 1 with no change, and
    // current_count falls from 1 to 0, giving -1.
    EXPECT_EQ(pub.total_count_change, 0);
    EXPECT_EQ(pub.current_count, 0);
    EXPECT_EQ(pub.current_count_change, -1);
    // The same vector, filled before, must now come back empty.
    ASSERT_EQ(w->get_matched_subscriptions(handles), RETCODE_OK);
    EXPECT_TRUE(handles.empty());
}

struct Incompatibility {
    const char* name;
    std::function<void(DataWriterQos&)> writer;
    std::function<void(DataReaderQos&)> reader;
    // This is the policy id both sides must report as the cause.
    QosPolicyId_t policy;
};

class IncompatibleQos : public Engine, public ::testing::WithParamInterface<Incompatibility> {};

// Each case gives the writer or the reader, or both, a QoS that blocks the match. Exactly one
// policy must be blamed on each side.
TEST_P(IncompatibleQos, IsReportedOnBothSidesWithThePolicy) {
    DataWriter* w = writer(GetParam().writer);
    DataReader* r = reader(GetParam().reader);
    OfferedIncompatibleQosStatus offered;
    ASSERT_EQ(w->get_offered_incompatible_qos_status(offered), RETCODE_OK);
    EXPECT_EQ(offered.total_count, 1);
    EXPECT_EQ(offered.last_policy_id, GetParam().policy);
    // Only one policy may be listed, with a count of 1, so only the case's policy is at odds.
    ASSERT_EQ(offered.policies.size(), 1u);
    EXPECT_EQ(offered.policies[0].policy_id, GetParam().policy);
    EXPECT_EQ(offered.policies[0].count, 1);
    RequestedIncompatibleQosStatus requested;
    ASSERT_EQ(r->get_requested_incompatible_qos_status(requested), RETCODE_OK);
    EXPECT_EQ(requested.total_count, 1);
    EXPECT_EQ(requested.last_policy_id, GetParam().policy);
    SubscriptionMatchedStatus matched;
    // The return code is not checked. Only current_count is used, and it must stay 0.
    r->get_subscription_matched_status(matched);
    EXPECT_EQ(matched.current_count, 0);
    // A write with no match still succeeds, and nothing reaches the reader.
    EXPECT_EQ(write(w, 1, 1), RETCODE_OK);
    EXPECT_TRUE(drain(r).empty());
}

// A null setter leaves that side at its default. zero_offered_against_a_period pairs with the
// zero-deadline test at the end of this file: a zero period means no deadline, so a writer
// offering it cannot meet a reader that asks for 1 s.
INSTANTIATE_TEST_SUITE_P(
    Policies, IncompatibleQos,
    ::testing::Values(
        Incompatibility{"reliability", [](DataWriterQos& q) { q.reliability.kind = BEST_EFFORT_RELIABILITY_QOS; },
                        [](DataReaderQos& q) { q.reliability.kind = RELIABLE_RELIABILITY_QOS; },
                        RELIABILITY_QOS_POLICY_ID},
        Incompatibility{"durability", nullptr,
                        [](DataReaderQos& q) { q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS; },
                        DURABILITY_QOS_POLICY_ID},
        Incompatibility{"ownership", [](DataWriterQos& q) { q.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS; }, nullptr,
                        OWNERSHIP_QOS_POLICY_ID},
        Incompatibility{"deadline", nullptr, [](DataReaderQos& q) { q.deadline.period = {1, 0}; },
                        DEADLINE_QOS_POLICY_ID},
        Incompatibility{"lease", nullptr, [](DataReaderQos& q) { q.liveliness.lease_duration = {2, 0}; },
                        LIVELINESS_QOS_POLICY_ID},
        Incompatibility{"zero_offered_against_a_period", [](DataWriterQos& q) { q.deadline.period = {0, 0}; },
                        [](DataReaderQos& q) { q.deadline.period = {1, 0}; }, DEADLINE_QOS_POLICY_ID}),
    [](const auto& info) { return std::string(info.param.name); });

// Partition names may hold fnmatch wildcards on either side; a name with
// wildcards meets the plain names it matches, and two names that both hold
// wildcards never meet, not even when they are the same text.
struct Partitions {
    // publisher and subscriber are the two sides' partition lists. meet is whether a writer and a
    // reader under them should match.
    const char* name;
    std::vector<std::string> publisher, subscriber;
    bool meet;
};

// Whether a writer and a reader are matched, as both sides' statuses say,
// and the values of the samples that reach the reader.
struct Meeting {
    // These are the current matched counts each side reported before the write.
    int32_t writer_count, reader_count;
    std::vector<int32_t> arrived;
};

class PartitionMatching : public Engine {
protected:
    // The statuses are read before the write, so the counts show whether the endpoints are matched
    // at that moment. The function uses EXPECT rather than ASSERT because gtest's ASSERT needs a
    // function that returns void.
    Meeting meeting(DataWriter* w, DataReader* r, int32_t value) {
        PublicationMatchedStatus pub;
        EXPECT_EQ(w->get_publication_matched_status(pub), RETCODE_OK);
        SubscriptionMatchedStatus sub;
        EXPECT_EQ(r->get_subscription_matched_status(sub), RETCODE_OK);
        EXPECT_EQ(write(w, 1, value), RETCODE_OK);
        // The write always uses key 1, and only the value changes between calls.
        Meeting m{pub.current_count, sub.current_count, {}};
        // An unmatch may leave the instance's state change (no data) behind.
        for (const Received& got : drain(r))
            if (got.info.valid_data) m.arrived.push_back(got.data.value);
        return m;
    }
    // Builds the expected result. A match means both counts are 1 and the written value arrives;
    // no match means both counts are 0 and nothing arrives.
    static Meeting met(bool meet, int32_t value) {
        return meet ? Meeting{1, 1, {value}} : Meeting{0, 0, {}};
    }
    // Sets both partition lists before any writer or reader exists, so the endpoints made next
    // start under them.
    void set_partitions(const std::vector<std::string>& pub, const std::vector<std::string>& sub) {
        PublisherQos pq;
        pq.partition.name = pub;
        ASSERT_EQ(publisher->set_qos(pq), RETCODE_OK);
        SubscriberQos sq;
        sq.partition.name = sub;
        ASSERT_EQ(subscriber->set_qos(sq), RETCODE_OK);
    }
};

// EXPECT_EQ on a Meeting needs this ==, and PrintTo makes failures show both counts and how many
// samples arrived.
bool operator==(const Meeting& a, const Meeting& b) {
    return a.writer_count == b.writer_count && a.reader_count == b.reader_count && a.arrived == b.arrived;
}
void PrintTo(const Meeting& m, std::ostream* os) {
    *os << "{writer matched " << m.writer_count << ", reader matched " << m.reader_count << ", "
        << m.arrived.size() << " sample(s) arrived}";
}

void PrintTo(const Partitions& p, std::ostream* os) { *os << p.name; }

class PartitionNames : public PartitionMatching, public ::testing::WithParamInterface<Partitions> {};

// Partitions decide the match, but a partition mismatch is not an incompatible QoS, so neither
// side's incompatibility count moves.
TEST_P(PartitionNames, DecideTheMatchWithoutAnIncompatibility) {
    set_partitions(GetParam().publisher, GetParam().subscriber);
    DataWriter* w = writer();
    DataReader* r = reader();
    EXPECT_EQ(meeting(w, r, 10), met(GetParam().meet, 10));
    OfferedIncompatibleQosStatus offered;
    // The return codes of the two status calls are not checked. Only total_count is used.
    w->get_offered_incompatible_qos_status(offered);
    EXPECT_EQ(offered.total_count, 0);
    RequestedIncompatibleQosStatus requested;
    r->get_requested_incompatible_qos_status(requested);
    EXPECT_EQ(requested.total_count, 0);
}

// For example, "A*" meets "AB" and "[AB]x" meets "Bx", but "A*" misses "BA". An empty list meets
// only the empty name. Two lists meet if any pair of names meets, so "X*" in both lists does not
// count, while "X*" against "XD" does.
INSTANTIATE_TEST_SUITE_P(
    Names, PartitionNames,
    ::testing::Values(Partitions{"same_name", {"A"}, {"A"}, true}, Partitions{"other_names", {"A"}, {"B"}, false},
                      Partitions{"writer_wildcard_matches", {"A*"}, {"AB"}, true},
                      Partitions{"reader_wildcard_matches", {"AB"}, {"A?"}, true},
                      Partitions{"bracket_wildcard_matches", {"[AB]x"}, {"Bx"}, true},
                      Partitions{"wildcard_matches_not", {"A*"}, {"BA"}, false},
                      Partitions{"no_names_is_the_empty_name", {}, {""}, true},
                      Partitions{"no_names_against_a_name", {}, {"A"}, false},
                      Partitions{"same_star_wildcard", {"A*"}, {"A*"}, false},
                      Partitions{"same_question_wildcard", {"A?"}, {"A?"}, false},
                      Partitions{"same_bracket_wildcard", {"[AB]"}, {"[AB]"}, false},
                      Partitions{"wildcards_that_could_match_alike", {"A*"}, {"?B"}, false},
                      Partitions{"one_shared_name_in_lists", {"X", "Y"}, {"Z", "Y"}, true},
                      Partitions{"shared_wildcard_in_lists", {"X*", "C"}, {"X*", "D"}, false},
                      Partitions{"wildcard_meets_a_plain_name_of_the_other_list", {"X*", "C"}, {"X*", "XD"},
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The reader is made only for the writer to match against. Its pointer is not kept, because only
// the writer's status is read.
TEST_F(Matching, ChangingPartitionsUnmatchesAndRematches) {
    DataWriter* w = writer();
    reader();
    SubscriberQos sq;
    sq.partition.name = {"elsewhere"};
    ASSERT_EQ(subscriber->set_qos(sq), RETCODE_OK);
    PublicationMatchedStatus matched;
    // Every new match adds to total_count, so the unmatch leaves it at 1 and the rematch raises it
    // to 2.
    w->get_publication_matched_status(matched);
    EXPECT_EQ(matched.current_count, 0);
    EXPECT_EQ(matched.total_count, 1);
    sq.partition.name.clear();
    ASSERT_EQ(subscriber->set_qos(sq), RETCODE_OK);
    w->get_publication_matched_status(matched);
    EXPECT_EQ(matched.current_count, 1);
    EXPECT_EQ(matched.total_count, 2);
}

// A set_qos that moves a publisher or a subscriber to or from a name with
// wildcards, with a writer and a reader in place.
struct PartitionMove {
    const char* name;
    std::vector<std::string> publisher, subscriber;
    // If this is true, the publisher moves to `to`; otherwise the subscriber does.
    bool publisher_moves;
    std::vector<std::string> to;
    // These are whether the endpoints match before and after the move.
    bool meet_before, meet_after;
};

void PrintTo(const PartitionMove& m, std::ostream* os) { *os << m.name; }

class PartitionMoves : public PartitionMatching, public ::testing::WithParamInterface<PartitionMove> {};

TEST_P(PartitionMoves, MatchOrUnmatchBothSides) {
    const PartitionMove& move = GetParam();
    set_partitions(move.publisher, move.subscriber);
    DataWriter* w = writer();
    DataReader* r = reader();
    // The statuses were read inside meeting, so the change fields checked after the move count
    // only the move itself.
    ASSERT_EQ(meeting(w, r, 1), met(move.meet_before, 1));

    if (move.publisher_moves) {
        PublisherQos pq;
        pq.partition.name = move.to;
        ASSERT_EQ(publisher->set_qos(pq), RETCODE_OK);
    } else {
        SubscriberQos sq;
        sq.partition.name = move.to;
        ASSERT_EQ(subscriber->set_qos(sq), RETCODE_OK);
    }
    PublicationMatchedStatus pub;
    ASSERT_EQ(w->get_publication_matched_status(pub), RETCODE_OK);
    SubscriptionMatchedStatus sub;
    ASSERT_EQ(r->get_subscription_matched_status(sub), RETCODE_OK);
    // For example, matching before and not after gives changes of -1 and a total of 1. Not
    // matching before and matching after gives +1 and a total of 1.
    const int before = move.meet_before ? 1 : 0, after = move.meet_after ? 1 : 0;
    EXPECT_EQ(pub.current_count_change, after - before);
    EXPECT_EQ(sub.current_count_change, after - before);
    EXPECT_EQ(pub.total_count, before + after);
    EXPECT_EQ(sub.total_count, before + after);
    // Value 2 tells the sample written after the move apart from the one written before it.
    EXPECT_EQ(meeting(w, r, 2), met(move.meet_after, 2));
}

// reader_from_the_writers_wildcard starts with "X*" on both sides, which do not meet, then moves
// the reader to "XY", which "X*" matches. reader_to_a_name_the_wildcard_misses moves the reader to
// "XYZ", which is one character too long for "X?".
INSTANTIATE_TEST_SUITE_P(
    Moves, PartitionMoves,
    ::testing::Values(
        PartitionMove{"reader_to_the_writers_wildcard", {"X*"}, {"XY"}, false, {"X*"}, true, false},
        PartitionMove{"reader_from_the_writers_wildcard", {"X*"}, {"X*"}, false, {"XY"}, false, true},
        PartitionMove{"writer_to_the_readers_wildcard", {"XY"}, {"X*"}, true, {"X*"}, true, false},
        PartitionMove{"writer_from_the_readers_wildcard", {"X*"}, {"X*"}, true, {"XZ"}, false, true},
        PartitionMove{"writer_to_a_wildcard_matching_the_reader", {"A"}, {"XY"}, true, {"X?"}, false, true},
        PartitionMove{"reader_to_a_name_the_wildcard_misses", {"X?"}, {"XY"}, false, {"XYZ"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Matching, EndpointsMeetAcrossParticipantsOfOneDomainOnly) {
    DataWriter* w = writer();
    // Makes a topic, a subscriber and a reader with default QoS on the given participant, without
    // checking for null.
    auto reader_in = [&](DomainParticipant* p) {
        Topic* t = p->create_topic("Readings", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
        Subscriber* s = p->create_subscriber(SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
        return s->create_datareader(t, DATAREADER_QOS_DEFAULT, nullptr, 0);
    };
    DataReader* same_domain = reader_in(join(domain));
    // The second reader's participant joins fresh_domain() instead of the fixture's domain. It
    // must receive nothing.
    DataReader* other_domain = reader_in(join(fresh_domain()));
    ASSERT_EQ(write(w, 7, 70), RETCODE_OK);
    EXPECT_EQ(values_of(drain(same_domain)), std::vector<int32_t>{70});
    EXPECT_TRUE(drain(other_domain).empty());
}

TEST_F(Matching, ATypeOfAnotherLayoutUnderTheSameNamesNeverMatches) {
    DataWriter* w = writer();
    // This participant is made directly through the factory and added to the fixture's
    // participants list alongside the others.
    DomainParticipant* other = factory()->create_participant(domain, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
    participants.push_back(other);
    const TypeDescriptor bigger{64, 0, 4};
    // The type name "Sample" is registered here with a descriptor of its own, so the topic below
    // pairs the fixture's names with another layout.
    ASSERT_EQ(other->register_type("Sample", &bigger), RETCODE_OK);
    Topic* t = other->create_topic("Readings", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
    Subscriber* s = other->create_subscriber(SUBSCRIBER_QOS_DEFAULT, nullptr, 0);
    s->create_datareader(t, DATAREADER_QOS_DEFAULT, nullptr, 0);
    PublicationMatchedStatus matched;
    w->get_publication_matched_status(matched);
    EXPECT_EQ(matched.current_count, 0);
    InconsistentTopicStatus inconsistent;
    // Both topics report the clash once, one on each participant.
    ASSERT_EQ(topic->get_inconsistent_topic_status(inconsistent), RETCODE_OK);
    EXPECT_EQ(inconsistent.total_count, 1);
    ASSERT_EQ(t->get_inconsistent_topic_status(inconsistent), RETCODE_OK);
    EXPECT_EQ(inconsistent.total_count, 1);
}

TEST_F(Matching, DisabledEndpointsMatchOnceEnabled) {
    PublisherQos pq;
    pq.entity_factory.autoenable_created_entities = false;
    ASSERT_EQ(publisher->set_qos(pq), RETCODE_OK);
    DataWriter* w = writer();
    reader();
    // The writer is not enabled, so it refuses to write and stays unmatched until enable() is
    // called.
    EXPECT_EQ(write(w, 1, 1), RETCODE_NOT_ENABLED);
    PublicationMatchedStatus matched;
    w->get_publication_matched_status(matched);
    EXPECT_EQ(matched.current_count, 0);
    ASSERT_EQ(w->enable(), RETCODE_OK);
    w->get_publication_matched_status(matched);
    EXPECT_EQ(matched.current_count, 1);
}

}  // namespace

// A zero deadline period and a zero lease are taken as no period at all. The reader therefore
// matches a default writer, made after it, and reports no incompatibility.
TEST_F(Matching, AZeroDeadlineOrLeaseNamesNoPeriod) {
    // What a reader QoS record from the C initialiser carries.
    DataReader* r = reader([](DataReaderQos& q) {
        q.deadline.period = {0, 0};
        q.liveliness.lease_duration = {0, 0};
    });
    DataWriter* w = writer();
    PublicationMatchedStatus matched;
    w->get_publication_matched_status(matched);
    EXPECT_EQ(matched.current_count, 1);
    RequestedIncompatibleQosStatus requested;
    r->get_requested_incompatible_qos_status(requested);
    EXPECT_EQ(requested.total_count, 0);
}

// Creating the reader fails, returning null, when the 2 s filter separation is longer than a 1 s
// deadline. With a zero deadline the same filter is accepted.
TEST_F(Matching, ATimeBasedFilterNeedsADeadlineAtLeastAsLongUnlessTheDeadlineIsZero) {
    EXPECT_EQ(reader([](DataReaderQos& q) {
                  q.deadline.period = {1, 0};
                  q.time_based_filter.minimum_separation = {2, 0};
              }),
              nullptr);
    EXPECT_NE(reader([](DataReaderQos& q) {
                  q.deadline.period = {0, 0};
                  q.time_based_filter.minimum_separation = {2, 0};
              }),
              nullptr);
}
