/*
 * Builds the table of engine operations that the allocation sweeps run, each a case with an
 * optional prepare step, the operation itself and a check over a Scene. The checks mostly compare
 * what every reader answers through take_all with the scene's as-built holdings, after a small
 * edit describing the operation's effect. Each holding is a string of key, value and a trailing
 * letter, such as "1:10a". all_cases hands the table out as a vector. operate_failing runs one
 * case on a fresh scene with one allocation armed to fail, verifies that a failed operation
 * changed nothing, and then retries it before the check.
 */
#include "allocation_cases.h"

#include <gtest/gtest.h>

#include <iterator>
#include <new>
#include <string>

#include "support/failing_allocations.h"

namespace sweep {
namespace {

using namespace ZORVEX;

DomainParticipantFactory* factory() { return DomainParticipantFactory::get_instance(); }

// Transient-local with depth 2, so readers created later still get what this writer already wrote
// (see CreateDurableDataReader).
DataWriterQos durable_qos() {
    DataWriterQos q;
    q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS;
    q.history.depth = 2;
    return q;
}

// Reliable, transient-local and keep-all together, so a best-effort writer cannot match this
// reader (the count of 1 checked in CreateDurableDataReader).
DataReaderQos durable_keep_all_qos() {
    DataReaderQos q;
    q.reliability.kind = RELIABLE_RELIABILITY_QOS;
    q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS;
    q.history.kind = KEEP_ALL_HISTORY_QOS;
    return q;
}

// Has no overrides; it only gives create_datareader and set_listener a non-null listener object.
struct Listener final : DataReaderListener {};

// With no edit, every reader must answer exactly the as-built holdings; an edit adjusts a copy of
// those holdings before the comparison.
void expect_holdings(Scene& s, const std::function<void(Holdings&)>& edit = nullptr) {
    Holdings want = Scene::as_built();
    if (edit) edit(want);
    EXPECT_EQ(s.take_all(), want);
}

void as_built(Scene& s) { expect_holdings(s); }

// The return code is checked with EXPECT, so a failing call is reported and the count is taken
// from whatever handles were filled.
size_t matches(DataWriter* w) {
    std::vector<InstanceHandle_t> handles;
    EXPECT_EQ(w->get_matched_subscriptions(handles), RETCODE_OK);
    return handles.size();
}

size_t matches(DataReader* r) {
    std::vector<InstanceHandle_t> handles;
    EXPECT_EQ(r->get_matched_publications(handles), RETCODE_OK);
    return handles.size();
}

// Loans every sample of keep_all into s.loan and s.loan_infos, taking them or only reading them;
// the loan stays open until return_loan.
ReturnCode_t lend(Scene& s, bool take) {
    return take ? s.keep_all->take(s.loan, s.loan_infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE,
                                   ANY_INSTANCE_STATE)
                : s.keep_all->read(s.loan, s.loan_infos, LENGTH_UNLIMITED, ANY_SAMPLE_STATE, ANY_VIEW_STATE,
                                   ANY_INSTANCE_STATE);
}

// Instance 1 holds `samples` in the KEEP_ALL readers: 10, then 11 on.
void grow_instance_1(Scene& s, int32_t samples) {
    // Instance 1 already holds 10 as built, so with samples 63 this writes 11 through 72: 62 more
    // values, 63 in all.
    for (int32_t v = 11; v < 10 + samples; ++v) s.write(s.durable, 1, v);
}

// What they hold once 74 is written there too.
void expect_grown_instance_1(Scene& s, int32_t samples) {
    // Both KEEP_ALL readers gain 11 through 9+samples and then 74; keep_last keeps only 74 for
    // instance 1, now listed after instances 2 and 5.
    expect_holdings(s, [&](Holdings& h) {
        for (int32_t v = 11; v < 10 + samples; ++v)
            for (const char* r : {"keep_all", "q_keep_all"}) h[r].push_back("1:" + std::to_string(v) + "a");
        for (const char* r : {"keep_all", "q_keep_all"}) h[r].push_back("1:74a");
        h["keep_last"] = {"2:20a", "5:50a", "1:74a"};
    });
}

// The readers of Readings: each holds what the durable writer wrote.
const char* const readings_readers[] = {"keep_all", "keep_last", "q_keep_all"};

// Each entry is {name, prepare or nullptr, operation, check}. Only the operation runs with an
// armed failure.
const Case table[] = {
    {"CreateParticipant", nullptr,
     [](Scene& s) {
         // Made in the scene's own domain; as_built confirms that a second participant there
         // changes nothing the readers hold.
         s.made_participant = factory()->create_participant(s.domain, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
     },
     [](Scene& s) {
         EXPECT_NE(s.made_participant, nullptr);
         as_built(s);
     }},
    {"CreateParticipantInANewDomain", nullptr,
     [](Scene& s) {
         // Offset by 10000 so that the participant is alone in a domain of its own; the factory
         // must then find it there by lookup.
         s.made_participant = factory()->create_participant(s.domain + 10000, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
     },
     [](Scene& s) { EXPECT_EQ(factory()->lookup_participant(s.domain + 10000), s.made_participant); }},
    {"DeleteParticipant",
     [](Scene& s) {
         s.made_participant = factory()->create_participant(s.domain, PARTICIPANT_QOS_DEFAULT, nullptr, 0);
     },
     [](Scene& s) { EXPECT_EQ(factory()->delete_participant(s.made_participant), RETCODE_OK); },
     [](Scene& s) { EXPECT_EQ(s.made_participant, nullptr); }},
    {"CreateInconsistentTopic", nullptr,
     [](Scene& s) {
         // q_mixed's inconsistent-topic count must reach 1, so p's "Sample" type under the name
         // "Mixed" conflicts with what q_mixed uses.
         s.made_topic = s.p->create_topic("Mixed", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
         s.made_topic_references = 1;
     },
     [](Scene& s) {
         EXPECT_EQ(s.p->lookup_topicdescription("Mixed"), s.made_topic);
         InconsistentTopicStatus status;
         ASSERT_EQ(s.q_mixed->get_inconsistent_topic_status(status), RETCODE_OK);
         EXPECT_EQ(status.total_count, 1);
     }},
    {"FindTopicOfAnotherParticipant", nullptr,
     [](Scene& s) {
         // "OnlyQ" is found with no wait, so p must pick it up from another participant
         // immediately.
         s.made_topic = s.p->find_topic("OnlyQ", DURATION_ZERO);
         s.made_topic_references = 1;
     },
     [](Scene& s) { EXPECT_EQ(s.p->lookup_topicdescription("OnlyQ"), s.made_topic); }},
    {"DeleteTopic", nullptr, [](Scene& s) { EXPECT_EQ(s.p->delete_topic(s.spare_topic), RETCODE_OK); },
     [](Scene& s) { EXPECT_EQ(s.p->lookup_topicdescription("Spare"), nullptr); }},
    {"CreateContentFilteredTopic", nullptr,
     [](Scene& s) { s.made_filtered = s.p->create_contentfilteredtopic("Made", s.readings, "id > %0", {"2"}); },
     [](Scene& s) { EXPECT_EQ(s.p->lookup_topicdescription("Made"), s.made_filtered); }},
    {"DeleteContentFilteredTopic", nullptr,
     [](Scene& s) { EXPECT_EQ(s.p->delete_contentfilteredtopic(s.filtered), RETCODE_OK); },
     [](Scene& s) { EXPECT_EQ(s.p->lookup_topicdescription("Filtered"), nullptr); }},
    {"CreatePublisher", nullptr,
     [](Scene& s) { s.made_pub = s.p->create_publisher(PUBLISHER_QOS_DEFAULT, nullptr, 0); },
     [](Scene& s) { EXPECT_NE(s.made_pub, nullptr); }},
    {"DeletePublisher", nullptr, [](Scene& s) { EXPECT_EQ(s.p->delete_publisher(s.empty_pub), RETCODE_OK); },
     as_built},
    {"CreateSubscriber", nullptr,
     [](Scene& s) { s.made_sub = s.p->create_subscriber(SUBSCRIBER_QOS_DEFAULT, nullptr, 0); },
     [](Scene& s) { EXPECT_NE(s.made_sub, nullptr); }},
    {"DeleteSubscriber", nullptr, [](Scene& s) { EXPECT_EQ(s.p->delete_subscriber(s.empty_sub), RETCODE_OK); },
     as_built},
    {"CreateMatchingDataWriter", nullptr,
     [](Scene& s) { s.made_writer = s.pub->create_datawriter(s.readings, durable_qos(), nullptr, 0); },
     [](Scene& s) {
         // The new writer matches the three readers of Readings, and keep_all now counts two
         // writers: durable and this one.
         EXPECT_EQ(matches(s.made_writer), 3u);
         EXPECT_EQ(matches(s.keep_all), 2u);
         as_built(s);
     }},
    {"CreateIncompatibleDataWriter", nullptr,
     [](Scene& s) {
         DataWriterQos best_effort;
         best_effort.reliability.kind = BEST_EFFORT_RELIABILITY_QOS;
         // A best-effort offer against keep_all's reliable request: the writer matches only two
         // readers, and keep_all's incompatible-QoS count is checked to be 2.
         s.made_writer = s.pub->create_datawriter(s.readings, best_effort, nullptr, 0);
     },
     [](Scene& s) {
         EXPECT_EQ(matches(s.made_writer), 2u);
         RequestedIncompatibleQosStatus status;
         ASSERT_EQ(s.keep_all->get_requested_incompatible_qos_status(status), RETCODE_OK);
         EXPECT_EQ(status.total_count, 2);
     }},
    {"CreateDurableDataReader", nullptr,
     [](Scene& s) {
         // Matches only durable, and durable's matches grow to 4. Its transient-local history
         // delivers instances 1 and 2 to the new reader.
         s.made_reader = s.sub->create_datareader(s.readings, durable_keep_all_qos(), new Listener, STATUS_MASK_ALL);
     },
     [](Scene& s) {
         EXPECT_EQ(matches(s.made_reader), 1u);  // the best-effort writer is incompatible
         EXPECT_EQ(matches(s.durable), 4u);
         expect_holdings(s, [](Holdings& h) { h["made_reader"] = {"1:10a", "2:20a"}; });
     }},
    {"DeleteDataWriter", nullptr, [](Scene& s) { EXPECT_EQ(s.pub->delete_datawriter(s.durable), RETCODE_OK); },
     [](Scene& s) {
         // Durable's instances turn to "d" in every reader; keep_last and q_keep_all still hold
         // 5:50a from a writer that remains.
         expect_holdings(s, [](Holdings& h) {
             h["keep_all"] = {"1:10d", "2:20d"};
             h["keep_last"] = h["q_keep_all"] = {"1:10d", "2:20d", "5:50a"};
         });
     }},
    {"DeleteDataWriterOfAnotherParticipant", nullptr,
     [](Scene& s) { EXPECT_EQ(s.q_pub->delete_datawriter(s.q_best_effort), RETCODE_OK); },
     [](Scene& s) {
         expect_holdings(s, [](Holdings& h) { h["keep_last"] = h["q_keep_all"] = {"1:10a", "2:20a", "5:50d"}; });
     }},
    {"DeleteDataReader", nullptr,
     [](Scene& s) { EXPECT_EQ(s.sub_on_readers->delete_datareader(s.keep_last), RETCODE_OK); },
     [](Scene& s) {
         EXPECT_EQ(matches(s.durable), 2u);
         expect_holdings(s, [](Holdings& h) { h.erase("keep_last"); });
     }},
    {"DeleteContainedEntitiesOfASubscriber", nullptr,
     [](Scene& s) {
         // The subscriber's readers and their conditions are gone, so the scene's pointers to them
         // are cleared and never used afterward.
         EXPECT_EQ(s.sub->delete_contained_entities(), RETCODE_OK);
         s.keep_all = nullptr;
         s.condition = nullptr;
     },
     [](Scene& s) {
         EXPECT_EQ(matches(s.durable), 2u);
         expect_holdings(s, [](Holdings& h) { h.erase("keep_all"); });
     }},
    {"DeleteContainedEntitiesOfAPublisher", nullptr,
     [](Scene& s) {
         EXPECT_EQ(s.pub->delete_contained_entities(), RETCODE_OK);
         s.durable = nullptr;
     },
     [](Scene& s) {
         EXPECT_EQ(matches(s.keep_all), 0u);
         expect_holdings(s, [](Holdings& h) {
             h["keep_all"] = {"1:10d", "2:20d"};
             h["keep_last"] = h["q_keep_all"] = {"1:10d", "2:20d", "5:50a"};
         });
     }},
    {"DeleteContainedEntitiesOfAParticipant", nullptr,
     [](Scene& s) {
         // Every entity of q is deleted, so each scene pointer into q is cleared; keep_last loses
         // 5:50a's writer and shows it as "d".
         EXPECT_EQ(s.q->delete_contained_entities(), RETCODE_OK);
         s.q_readings = s.q_mixed = s.q_only = nullptr;
         s.q_pub = nullptr;
         s.q_sub = nullptr;
         s.q_best_effort = nullptr;
         s.q_keep_all = nullptr;
         s.q_condition = nullptr;
     },
     [](Scene& s) {
         EXPECT_EQ(matches(s.durable), 2u);
         expect_holdings(s, [](Holdings& h) {
             h.erase("q_keep_all");
             h["keep_last"] = {"1:10a", "2:20a", "5:50d"};
         });
     }},
    {"DeleteContainedEntitiesOfADataReader", nullptr,
     [](Scene& s) {
         // A reader's contained entities are its conditions; its samples stay, so the holdings are
         // as built.
         EXPECT_EQ(s.keep_all->delete_contained_entities(), RETCODE_OK);
         s.condition = nullptr;
     },
     as_built},
    {"CreateReadCondition", nullptr,
     [](Scene& s) {
         // keep_all holds unread samples as built, so a not-read condition triggers at once.
         s.made_condition = s.keep_all->create_readcondition(NOT_READ_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE);
     },
     [](Scene& s) { EXPECT_TRUE(s.made_condition->get_trigger_value()); }},
    {"CreateQueryCondition", nullptr,
     [](Scene& s) {
         // Instance 2 holds 20, which is above 10, so the query condition also triggers at once.
         s.made_condition = s.keep_all->create_querycondition(NOT_READ_SAMPLE_STATE, ANY_VIEW_STATE,
                                                              ANY_INSTANCE_STATE, "value > %0", {"10"});
     },
     [](Scene& s) { EXPECT_TRUE(s.made_condition->get_trigger_value()); }},
    {"DeleteReadCondition", nullptr,
     [](Scene& s) {
         EXPECT_EQ(s.keep_all->delete_readcondition(s.condition), RETCODE_OK);
         s.condition = nullptr;
     },
     as_built},
    {"WriteANewInstance", nullptr, [](Scene& s) { s.write(s.durable, 3, 30); },
     [](Scene& s) {
         expect_holdings(s, [](Holdings& h) {
             for (const char* r : readings_readers) h[r].push_back("3:30a");
         });
     }},
    // The sample index of a KEEP_ALL instance grows by blocks: one case
    // where an index of 63 samples took a block, one where it doubles.
    {"WriteWhereAKeepAllInstanceGrows", [](Scene& s) { grow_instance_1(s, 63); },
     [](Scene& s) { s.write(s.durable, 1, 74); }, [](Scene& s) { expect_grown_instance_1(s, 63); }},
    {"WriteWhereAKeepAllInstanceDoubles", [](Scene& s) { grow_instance_1(s, 64); },
     [](Scene& s) { s.write(s.durable, 1, 74); }, [](Scene& s) { expect_grown_instance_1(s, 64); }},
    {"WriteWithAHandle",
     [](Scene& s) {
         // The instance is registered in prepare, so the operation's write goes through an
         // existing handle.
         const Sample key = Scene::sample(4, 0);
         s.handle = s.durable->register_instance(&key);
     },
     [](Scene& s) { s.write(s.durable, 4, 40, s.handle); },
     [](Scene& s) {
         expect_holdings(s, [](Holdings& h) {
             for (const char* r : readings_readers) h[r].push_back("4:40a");
         });
     }},
    // A reader with no room for the sample still counts its writer among
    // the instance's writers: room for that writer is made first.
    {"WriteThatAFullReaderRejects",
     [](Scene& s) {
         // One sample per instance: the durable write of 3:30 in prepare fills instance 3, so the
         // made writer's 3:31 is rejected once.
         DataReaderQos one_each;
         one_each.history.kind = KEEP_ALL_HISTORY_QOS;
         one_each.resource_limits.max_samples_per_instance = 1;
         s.made_reader = s.sub->create_datareader(s.readings, one_each, nullptr, 0);
         s.made_writer = s.pub->create_datawriter(s.readings, DataWriterQos(), nullptr, 0);
         s.write(s.durable, 3, 30);
     },
     [](Scene& s) { s.write(s.made_writer, 3, 31); },
     [](Scene& s) {
         SampleRejectedStatus rejected;
         ASSERT_EQ(s.made_reader->get_sample_rejected_status(rejected), RETCODE_OK);
         EXPECT_EQ(rejected.total_count, 1);
         expect_holdings(s, [](Holdings& h) {
             h["keep_all"].push_back("3:30a");  // the volatile writer does not match it
             h["keep_last"].push_back("3:31a");
             // q_keep_all hears both writers, since it matches the volatile one too.
             h["q_keep_all"].insert(h["q_keep_all"].end(), {"3:30a", "3:31a"});
             h["made_reader"] = {"3:30a"};
         });
     }},
    {"RegisterInstance", nullptr,
     [](Scene& s) {
         const Sample key = Scene::sample(6, 0);
         s.handle = s.durable->register_instance(&key);
     },
     [](Scene& s) {
         const Sample key = Scene::sample(6, 0);
         EXPECT_EQ(s.durable->lookup_instance(&key), s.handle);
         EXPECT_NE(s.handle, HANDLE_NIL);
     }},
    {"Dispose", nullptr,
     [](Scene& s) {
         // Instance 1 comes first in every reader's holdings, so disposing it changes entry 0 to
         // "d".
         const Sample key = Scene::sample(1, 0);
         EXPECT_EQ(s.durable->dispose(&key, HANDLE_NIL), RETCODE_OK);
     },
     [](Scene& s) {
         expect_holdings(s, [](Holdings& h) {
             for (const char* r : readings_readers) h[r][0] = "1:10d";
         });
     }},
    {"UnregisterInstance", nullptr,
     [](Scene& s) {
         const Sample key = Scene::sample(2, 0);
         EXPECT_EQ(s.durable->unregister_instance(&key, HANDLE_NIL), RETCODE_OK);
     },
     [](Scene& s) {
         expect_holdings(s, [](Holdings& h) {
             for (const char* r : readings_readers) h[r][1] = "2:20d";
         });
     }},
    {"UnregisterAReadInstance",
     [](Scene& s) {
         // Clears the readers, writes 2:21 and only reads it, so keep_all's instance 2 holds a
         // read sample when unregistered.
         s.take_all();
         s.write(s.durable, 2, 21);
         ASSERT_EQ(lend(s, false), RETCODE_OK);  // read, so the instance has no unread sample
         ASSERT_EQ(s.keep_all->return_loan(s.loan, s.loan_infos), RETCODE_OK);
         // Reset after return_loan so that s.loan holds nothing for later use.
         s.loan.length(0);
     },
     [](Scene& s) {
         const Sample key = Scene::sample(2, 0);
         EXPECT_EQ(s.durable->unregister_instance(&key, HANDLE_NIL), RETCODE_OK);
     },
     [](Scene& s) { EXPECT_EQ(s.take_all(), (Holdings{{"keep_all", {"2:21d", "2:-d"}}, {"keep_last", {"2:21d"}},
                                                     {"q_keep_all", {"2:21d"}}})); }},
    {"SetListener", nullptr,
     [](Scene& s) { EXPECT_EQ(s.keep_all->set_listener(new Listener, STATUS_MASK_ALL), RETCODE_OK); },
     [](Scene& s) { EXPECT_NE(s.keep_all->get_listener(), nullptr); }},
    {"SetQosMovesASubscriberToAnotherPartition", nullptr,
     [](Scene& s) {
         // Moving sub into another partition ends its match with durable, so durable's count drops
         // to 2 and keep_all's samples change to "n".
         SubscriberQos elsewhere;
         elsewhere.partition.name = {"elsewhere"};
         EXPECT_EQ(s.sub->set_qos(elsewhere), RETCODE_OK);
     },
     [](Scene& s) {
         EXPECT_EQ(matches(s.durable), 2u);
         expect_holdings(s, [](Holdings& h) { h["keep_all"] = {"1:10n", "2:20n"}; });
     }},
    {"EnableAPublisherWithWriters",
     [](Scene& s) {
         // With autoenable off, the held publisher and its two writers stay disabled until the
         // operation enables the publisher.
         DomainParticipantQos hold_back;
         hold_back.entity_factory.autoenable_created_entities = false;
         s.made_participant = factory()->create_participant(s.domain, hold_back, nullptr, 0);
         const TypeDescriptor type = ZORVEX_KEYED_TYPE(Sample, key);
         ASSERT_EQ(s.made_participant->register_type("Sample", &type), RETCODE_OK);
         Topic* t = s.made_participant->create_topic("Readings", "Sample", TOPIC_QOS_DEFAULT, nullptr, 0);
         Publisher* held = s.made_participant->create_publisher(PUBLISHER_QOS_DEFAULT, nullptr, 0);
         for (int i = 0; i < 2; ++i) held->create_datawriter(t, durable_qos(), nullptr, 0);
         s.made_pub = held;
     },
     [](Scene& s) { EXPECT_EQ(s.made_pub->enable(), RETCODE_OK); },
     [](Scene& s) {
         // Enabling brings the two writers into keep_all's matches alongside durable, while the
         // holdings remain as built.
         EXPECT_EQ(matches(s.keep_all), 3u);
         as_built(s);
         // The made participant's contents are deleted here and made_pub is cleared, so the scene
         // is not left referring to them.
         EXPECT_EQ(s.made_participant->delete_contained_entities(), RETCODE_OK);
         s.made_pub = nullptr;
     }},
    {"Take", nullptr, [](Scene& s) { EXPECT_EQ(lend(s, true), RETCODE_OK); },
     [](Scene& s) {
         // The loan carries exactly keep_all's as-built samples, and a take leaves keep_all with
         // nothing more to answer.
         EXPECT_EQ(describe(s.loan, s.loan_infos), Scene::as_built()["keep_all"]);
         expect_holdings(s, [](Holdings& h) { h.erase("keep_all"); });
     }},
    {"Read", nullptr, [](Scene& s) { EXPECT_EQ(lend(s, false), RETCODE_OK); },
     [](Scene& s) {
         // A read lends the same samples but leaves them in place, so every reader still answers
         // as built.
         EXPECT_EQ(describe(s.loan, s.loan_infos), Scene::as_built()["keep_all"]);
         as_built(s);
     }},
    {"ReturnLoan", [](Scene& s) { ASSERT_EQ(lend(s, true), RETCODE_OK); },
     [](Scene& s) {
         EXPECT_EQ(s.keep_all->return_loan(s.loan, s.loan_infos), RETCODE_OK);
         s.loan.length(0);  // back with the reader
     },
     [](Scene& s) { expect_holdings(s, [](Holdings& h) { h.erase("keep_all"); }); }},
    {"TakeNextSample", nullptr,
     [](Scene& s) {
         Sample out;
         SampleInfo info;
         // Takes the first sample, 1:10, leaving only 2:20 in keep_all.
         EXPECT_EQ(s.keep_all->take_next_sample(&out, info), RETCODE_OK);
         EXPECT_EQ(out.value, 10);
     },
     [](Scene& s) { expect_holdings(s, [](Holdings& h) { h["keep_all"] = {"2:20a"}; }); }},
};

}  // namespace

// The table is copied into a function-local static on the first call; every later call returns
// that same vector.
const std::vector<Case>& all_cases() {
    static const std::vector<Case> all(std::begin(table), std::end(table));
    return all;
}

// For example, with n of 1 the first allocation succeeds and the second throws std::bad_alloc, as
// the sweep's own test shows.
bool operate_failing(const Case& c, long n) {
    Scene s;
    if (c.prepare) c.prepare(s);
    const auto before = s.fingerprint();
    // A global count of listener calls; an operation that fails must not change it.
    const long heard = callbacks;
    bool failed = false;
    failing_allocations::fail_after(n);
    try {
        c.operation(s);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    // True only when the armed failure was used up. It is read before fail_after(-1) disarms the
    // failure, and it is false for n of -1.
    const bool reached = n >= 0 && !failing_allocations::failure_pending();
    failing_allocations::fail_after(-1);
    if (failed) {
        EXPECT_EQ(s.fingerprint(), before) << "allocation " << n;
        EXPECT_EQ(callbacks, heard) << "allocation " << n;
        // Retried with no failure armed, so the check sees the operation's usual effect exactly
        // once.
        c.operation(s);
    }
    c.check(s);
    return reached;
}

}  // namespace sweep
