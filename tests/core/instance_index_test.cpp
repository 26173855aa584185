// Every entity of a topic names an instance by the same handle, whatever
// order writers and readers come and go in, and every reader finds its own
// instance of a key: instances made and forgotten while readers are created
// and deleted, a reader made once thousands of instances exist, a late
// reader given a durable writer's history.
#include <map>
#include <set>

#include "support/engine_fixture.h"

namespace {

using namespace ZORVEX;

using InstanceIndex = Engine;

// What a reader holds, by key: each sample's value and its instance handle
// checked against the writer's handle of the same key.
std::map<int32_t, std::vector<int32_t>> taken_by_key(DataReader* r, DataWriter* w) {
    std::map<int32_t, std::vector<int32_t>> by_key;
    for (const Received& got : drain(r)) {
        const Sample key = sample(got.data.id, 0);
        EXPECT_EQ(got.info.instance_handle, w->lookup_instance(&key)) << "key " << got.data.id;
        EXPECT_EQ(r->lookup_instance(&key), got.info.instance_handle) << "key " << got.data.id;
        if (got.info.valid_data) by_key[got.data.id].push_back(got.data.value);
    }
    return by_key;
}

// Keys are written, taken, unregistered and forgotten in waves, each wave
// with new keys, while readers are made and deleted between them: a key
// forgotten everywhere gives its place to a later one, and no reader may
// take a later key's sample as an earlier key's, nor miss one.
TEST_F(InstanceIndex, InstancesMadeAndForgottenWhileReadersComeAndGo) {
    DataWriter* w = writer();
    std::vector<DataReader*> readers{reader(), reader()};
    for (int32_t wave = 0; wave < 6; ++wave) {
        const int32_t first = wave * 100;
        for (int32_t id = first; id < first + 100; ++id) ASSERT_EQ(write(w, id, id * 10 + wave), RETCODE_OK);
        if (wave % 2 == 0) readers.push_back(reader());  // sees the next wave, not this one
        for (DataReader* r : readers) {
            const auto by_key = taken_by_key(r, w);
            if (by_key.empty()) continue;  // made after this wave
            ASSERT_EQ(by_key.size(), 100u);
            for (const auto& [id, values] : by_key) EXPECT_EQ(values, std::vector<int32_t>{id * 10 + wave});
        }
        for (int32_t id = first; id < first + 100; ++id) {
            const Sample s = sample(id, 0);
            ASSERT_EQ(w->unregister_instance(&s, HANDLE_NIL), RETCODE_OK);
        }
        for (DataReader* r : readers) drain(r);  // the NOT_ALIVE_NO_WRITERS samples: the instances go
        if (wave % 3 == 2) {
            ASSERT_EQ(subscriber->delete_datareader(readers.front()), RETCODE_OK);
            readers.erase(readers.begin());
        }
    }
}

// A reader made once thousands of instances exist knows none of them; the
// next write of each makes its instance there, under the handle the writer
// and the older reader know, and later writes find it.
TEST_F(InstanceIndex, AReaderMadeAfterThousandsOfInstancesFindsEachOnItsNextWrite) {
    constexpr int32_t keys = 5000;
    DataWriter* w = writer();
    DataReader* early = reader();
    for (int32_t id = 0; id < keys; ++id) ASSERT_EQ(write(w, id, 1), RETCODE_OK);
    DataReader* late = reader();
    EXPECT_TRUE(drain(late).empty());
    for (int32_t round = 2; round <= 3; ++round)
        for (int32_t id = keys - 1; id >= 0; --id) ASSERT_EQ(write(w, id, round), RETCODE_OK);
    const auto early_keys = taken_by_key(early, w);
    const auto late_keys = taken_by_key(late, w);
    ASSERT_EQ(late_keys.size(), size_t(keys));
    for (const auto& [id, values] : late_keys) {
        EXPECT_EQ(values, (std::vector<int32_t>{2, 3})) << "key " << id;
        EXPECT_EQ(early_keys.at(id), (std::vector<int32_t>{1, 2, 3})) << "key " << id;
    }
}

// A late reader of a durable writer gets the history of every instance the
// writer still has, each under its own handle, and is then written to as
// any reader; instances the writer unregistered are not in the history.
TEST_F(InstanceIndex, ALateJoinersReplayFillsItsInstancesAndLaterWritesFindThem) {
    constexpr int32_t keys = 3000;
    const auto durable = [](auto& q) {
        q.durability.kind = TRANSIENT_LOCAL_DURABILITY_QOS;
        q.reliability.kind = RELIABLE_RELIABILITY_QOS;
    };
    DataWriter* w = writer([&](DataWriterQos& q) {
        durable(q);
        q.history.kind = KEEP_LAST_HISTORY_QOS;
        q.history.depth = 1;
    });
    for (int32_t id = 0; id < keys; ++id) ASSERT_EQ(write(w, id, 1), RETCODE_OK);
    for (int32_t id = 0; id < keys; id += 3) {  // a third go: their slots may be reused
        const Sample s = sample(id, 0);
        ASSERT_EQ(w->unregister_instance(&s, HANDLE_NIL), RETCODE_OK);
    }
    for (int32_t id = keys; id < keys + 500; ++id) ASSERT_EQ(write(w, id, 1), RETCODE_OK);
    for (int32_t id = 1; id < keys; id += 3) ASSERT_EQ(write(w, id, 2), RETCODE_OK);

    DataReader* late = reader(durable);
    std::map<int32_t, int32_t> replayed;
    for (const Received& got : drain(late)) {
        const Sample key = sample(got.data.id, 0);
        EXPECT_EQ(got.info.instance_handle, w->lookup_instance(&key));
        EXPECT_EQ(got.info.view_state, NEW_VIEW_STATE);
        EXPECT_TRUE(replayed.emplace(got.data.id, got.data.value).second) << "key " << got.data.id << " twice";
    }
    ASSERT_EQ(replayed.size(), size_t(keys - (keys + 2) / 3 + 500));
    for (const auto& [id, value] : replayed) {
        EXPECT_FALSE(id % 3 == 0 && id < keys) << "unregistered key " << id << " replayed";
        EXPECT_EQ(value, id % 3 == 1 && id < keys ? 2 : 1) << "key " << id;
    }
    for (const auto& [id, value] : replayed) ASSERT_EQ(write(w, id, value + 10), RETCODE_OK);
    std::set<int32_t> again;
    for (const Received& got : drain(late)) {
        EXPECT_EQ(got.info.view_state, NOT_NEW_VIEW_STATE) << "key " << got.data.id;
        EXPECT_EQ(got.data.value, replayed.at(got.data.id) + 10);
        again.insert(got.data.id);
    }
    EXPECT_EQ(again.size(), replayed.size());
}

}  // namespace
