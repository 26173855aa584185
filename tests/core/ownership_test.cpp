// Where exclusive ownership, destination order and resource limits meet: a
// writer whose sample is rejected or filtered still writes the instance, a
// discarded change takes no room, ownership follows strength changes and
// the owner's leaving at once, and equal source times end the same way in
// every reader.
#include <cstring>
#include <map>

#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

class Ownership : public Engine {
protected:
    // Unregistering leaves an instance alive, so that what stays is the
    // other writers' doing.
    static WriterQosEdit exclusive(int32_t strength) {
        return [strength](DataWriterQos& q) {
            q.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS;
            q.ownership_strength.value = strength;
            q.writer_data_lifecycle.autodispose_unregistered_instances = false;
        };
    }
    static void exclusive(DataReaderQos& q) { q.ownership.kind = EXCLUSIVE_OWNERSHIP_QOS; }

    static int32_t rejections(DataReader* r) {
        SampleRejectedStatus status;
        EXPECT_EQ(r->get_sample_rejected_status(status), RETCODE_OK);
        return status.total_count;
    }

    static void set_strength(DataWriter* w, int32_t strength) {
        DataWriterQos qos;
        ASSERT_EQ(w->get_qos(qos), RETCODE_OK);
        qos.ownership_strength.value = strength;
        ASSERT_EQ(w->set_qos(qos), RETCODE_OK);
    }

    static ReturnCode_t write_at(DataWriter* w, int32_t id, int32_t value, int32_t sec) {
        const Sample s = sample(id, value);
        return w->write_w_timestamp(&s, HANDLE_NIL, Time_t{sec, 0});
    }

    // Every reader and writer goes, so that a table's next row starts afresh.
    void clear_endpoints() {
        ASSERT_EQ(subscriber->delete_contained_entities(), RETCODE_OK);
        ASSERT_EQ(publisher->delete_contained_entities(), RETCODE_OK);
    }
};

const Sample key1 = sample(1, 0);

// The instance is full with w0's sample, so w1's is rejected; w1 still
// writes the instance. Once w0 is gone the instance is w1's: alive, then
// disposed by w1, then born again by w1's next write.
TEST_F(Ownership, AWriterWhoseSampleWasRejectedStillWritesTheInstance) {
    struct Case {
        const char* name;
        bool exclusive;  // w1 then the stronger
        bool w0_deleted;  // else it unregisters
    };
    const Case cases[] = {{"shared, w0 unregisters", false, false}, {"exclusive, w0 deleted", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto writer_of = [&](int32_t strength) {
            return [&c, strength](DataWriterQos& q) {
                exclusive(strength)(q);
                if (!c.exclusive) q.ownership.kind = SHARED_OWNERSHIP_QOS;
            };
        };
        DataWriter* w0 = writer(writer_of(10));
        DataWriter* w1 = writer(writer_of(20));
        DataReader* r = reader([&](DataReaderQos& q) {
            q.resource_limits.max_samples_per_instance = 1;
            if (c.exclusive) exclusive(q);
        });
        ASSERT_EQ(write(w0, 1, 1), RETCODE_OK);
        ASSERT_EQ(write(w1, 1, 2), RETCODE_OK);
        EXPECT_EQ(rejections(r), 1);
        if (c.w0_deleted)
            ASSERT_EQ(publisher->delete_datawriter(w0), RETCODE_OK);
        else
            ASSERT_EQ(w0->unregister_instance(&key1, HANDLE_NIL), RETCODE_OK);
        const auto held = drain(r);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].data.value, 1);
        EXPECT_EQ(held[0].info.instance_state, ALIVE_INSTANCE_STATE);

        ASSERT_EQ(w1->dispose(&key1, HANDLE_NIL), RETCODE_OK);
        const auto disposed = drain(r);
        ASSERT_EQ(disposed.size(), 1u);
        EXPECT_FALSE(disposed[0].info.valid_data);
        EXPECT_EQ(disposed[0].info.instance_state, NOT_ALIVE_DISPOSED_INSTANCE_STATE);
        ASSERT_EQ(write(w1, 1, 3), RETCODE_OK);
        const auto reborn = drain(r);
        ASSERT_EQ(reborn.size(), 1u);
        EXPECT_EQ(reborn[0].data.value, 3);
        EXPECT_EQ(reborn[0].info.disposed_generation_count, 1);
        EXPECT_EQ(reborn[0].info.no_writers_generation_count, 0);
        clear_endpoints();
    }
}

// A hot standby behind a primary whose sample sits unread in a full reader:
// the standby's sample is dropped by ownership (or is older than the
// primary's), so it needs no room. It is not rejected, a reliable writer is
// not held back, and the standby counts as a writer of the instance. The
// primary's next sample still needs room and does not get it.
TEST_F(Ownership, AChangeThatOwnershipOrOrderDiscardsTakesNoRoom) {
    struct Case {
        const char* name;
        WriterQosEdit primary, standby;
        ReaderQosEdit reader;
        int32_t primary_sec, standby_sec;
    };
    const auto by_source_time = [](DataWriterQos& q) {
        q.destination_order.kind = BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS;
        q.writer_data_lifecycle.autodispose_unregistered_instances = false;
    };
    const Case cases[] = {
        {"the standby is weaker", exclusive(20), exclusive(10), [](DataReaderQos& q) { exclusive(q); }, 100, 200},
        {"the standby's sample is older", by_source_time, by_source_time,
         [](DataReaderQos& q) { q.destination_order.kind = BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS; }, 200, 100},
    };
    for (const Case& c : cases) {
        for (const auto reliability : {BEST_EFFORT_RELIABILITY_QOS, RELIABLE_RELIABILITY_QOS}) {
            const bool reliable = reliability == RELIABLE_RELIABILITY_QOS;
            SCOPED_TRACE(std::string(c.name) + (reliable ? ", reliable" : ", best effort"));
            const auto briefly_blocked = [](const WriterQosEdit& edit) {
                return [edit](DataWriterQos& q) {
                    edit(q);
                    q.reliability.max_blocking_time = {0, 20000000};
                };
            };
            DataWriter* primary = writer(briefly_blocked(c.primary));
            DataWriter* standby = writer(briefly_blocked(c.standby));
            DataReader* r = reader([&](DataReaderQos& q) {
                c.reader(q);
                q.reliability.kind = reliability;
                q.resource_limits.max_samples = 1;
            });
            ASSERT_EQ(write_at(primary, 1, 1, c.primary_sec), RETCODE_OK);
            EXPECT_EQ(write_at(standby, 1, 2, c.standby_sec), RETCODE_OK);
            EXPECT_EQ(rejections(r), 0);
            EXPECT_EQ(write_at(primary, 1, 3, 300), reliable ? RETCODE_TIMEOUT : RETCODE_OK);
            EXPECT_EQ(rejections(r), reliable ? 0 : 1);
            ASSERT_EQ(primary->unregister_instance(&key1, HANDLE_NIL), RETCODE_OK);
            const auto held = drain(r);
            ASSERT_EQ(held.size(), 1u);
            EXPECT_EQ(held[0].data.value, 1);
            EXPECT_EQ(held[0].info.instance_state, ALIVE_INSTANCE_STATE);  // the standby writes it
            clear_endpoints();
        }
    }
}

// w1 owns the instance, w0 (made first) writes it too; then a set_qos
// changes a strength. From then on the stronger one by the new strengths
// owns it, the one made first among equals.
TEST_F(Ownership, OwnershipFollowsAStrengthChangeAtOnce) {
    struct Case {
        const char* name;
        bool owner_changes;  // else w0 does
        int32_t strength;
    };
    const Case cases[] = {
        {"the owner drops below w0", true, 5},
        {"w0 rises above the owner", false, 30},
        {"the owner drops to w0's strength", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataWriter* w0 = writer(exclusive(10));
        DataWriter* w1 = writer(exclusive(20));
        DataReader* r = reader([](DataReaderQos& q) { exclusive(q); });
        ASSERT_EQ(write(w1, 1, 1), RETCODE_OK);
        ASSERT_EQ(write(w0, 1, 2), RETCODE_OK);  // filtered
        set_strength(c.owner_changes ? w1 : w0, c.strength);
        ASSERT_EQ(write(w1, 1, 3), RETCODE_OK);  // filtered now
        ASSERT_EQ(write(w0, 1, 4), RETCODE_OK);
        EXPECT_EQ(values_of(drain(r)), (std::vector<int32_t>{1, 4}));
        clear_endpoints();
    }
}

// The final value of an instance must not depend on the order its changes
// arrive in: a live reader gets w1's sample then w0's for instance 1 and
// the reverse for instance 2, a late-joining reader gets w0's history, then
// w1's. With equal source times the writer made first wins in each.
TEST_F(Ownership, EqualSourceTimesEndWithTheSameValueInEveryReader) {
    const auto durable = [](DataWriterQos& q) {
        q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS;
        q.destination_order.kind = BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS;
    };
    const auto durable_reader = [this] {
        return reader([](DataReaderQos& q) {
            q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS;
            q.destination_order.kind = BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS;
            q.history.kind = KEEP_LAST_HISTORY_QOS;
            q.history.depth = 1;
        });
    };
    // Which writer came first is a matter of when it was made: w1's handle
    // bytes compare lower than w0's, though w1 is made later.
    DataWriter* w0 = nullptr;
    while (w0 == nullptr || w0->get_instance_handle().value[0] == 0) w0 = writer(durable);
    DataWriter* w1 = writer(durable);
    while (std::memcmp(w1->get_instance_handle().value, w0->get_instance_handle().value, 16) > 0) {
        ASSERT_EQ(publisher->delete_datawriter(w1), RETCODE_OK);
        w1 = writer(durable);
    }
    DataReader* live = durable_reader();
    ASSERT_EQ(write_at(w1, 1, 11, 100), RETCODE_OK);
    ASSERT_EQ(write_at(w0, 1, 10, 100), RETCODE_OK);
    ASSERT_EQ(write_at(w0, 2, 20, 100), RETCODE_OK);
    ASSERT_EQ(write_at(w1, 2, 21, 100), RETCODE_OK);
    DataReader* late = durable_reader();
    for (DataReader* r : {live, late}) {
        std::map<int32_t, int32_t> latest;
        for (const Received& got : drain(r)) latest[got.data.id] = got.data.value;
        EXPECT_EQ(latest, (std::map<int32_t, int32_t>{{1, 10}, {2, 20}})) << (r == live ? "live" : "late");
    }
}

// Strengths 30, 20 and 10 all write the instance; when its owner leaves,
// the strongest writer left takes it over, and the weakest only once that
// one is gone too.
TEST_F(Ownership, TheStrongestWriterLeftTakesOverFromAnOwnerThatLeaves) {
    const std::function<void(DataWriter*)> leaves[] = {
        [](DataWriter* w) { ASSERT_EQ(w->unregister_instance(&key1, HANDLE_NIL), RETCODE_OK); },
        [this](DataWriter* w) { ASSERT_EQ(publisher->delete_datawriter(w), RETCODE_OK); },
    };
    for (const auto& leave : leaves) {
        DataWriter* w30 = writer(exclusive(30));
        DataWriter* w20 = writer(exclusive(20));
        DataWriter* w10 = writer(exclusive(10));
        DataReader* r = reader([](DataReaderQos& q) { exclusive(q); });
        for (DataWriter* w : {w10, w20, w30}) ASSERT_EQ(write(w, 1, w == w10 ? 10 : w == w20 ? 20 : 30), RETCODE_OK);
        EXPECT_EQ(values_of(drain(r)), (std::vector<int32_t>{10, 20, 30}));
        leave(w30);
        ASSERT_EQ(write(w10, 1, 11), RETCODE_OK);  // w20 is alive and stronger
        ASSERT_EQ(write(w20, 1, 21), RETCODE_OK);
        const auto taken_over = drain(r);
        EXPECT_EQ(values_of(taken_over), std::vector<int32_t>{21});
        ASSERT_FALSE(taken_over.empty());
        EXPECT_EQ(taken_over[0].info.instance_state, ALIVE_INSTANCE_STATE);
        ASSERT_EQ(w20->unregister_instance(&key1, HANDLE_NIL), RETCODE_OK);
        ASSERT_EQ(write(w10, 1, 12), RETCODE_OK);
        EXPECT_EQ(values_of(drain(r)), std::vector<int32_t>{12});
        clear_endpoints();
    }
}

}  // namespace
