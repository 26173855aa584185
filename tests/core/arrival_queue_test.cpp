#include "engine/history/arrival_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/concurrency/lock.h"

namespace {

using ZORVEX::engine::ArrivalQueue;

struct Item {
    int64_t value;  // 0: a hole
    bool hole() const noexcept { return value == 0; }
    void make_hole() noexcept { value = 0; }
};

using Queue = ArrivalQueue<Item>;
constexpr size_t chunk = Queue::chunk_size;

ZORVEX::engine::BlockPool& chunks() {
    static ZORVEX::engine::BlockPool pool(Queue::chunk_bytes);
    return pool;
}

std::vector<int64_t> walk(Queue& q) {
    std::vector<int64_t> seen;
    q.for_each([&](Item& i) { seen.push_back(i.value); });
    return seen;
}

// Room is made under the engine lock, whose pool the chunks come from;
// they go back without it.
Queue::Position add(Queue& q, int64_t value) {
    {
        const ZORVEX::engine::Guard locked;
        q.reserve(1);
    }
    return q.push_back([&](Item& i) { i.value = value; });
}

TEST(ArrivalQueue, KeepsArrivalOrderAcrossChunksAndSkipsHoles) {
    Queue q(chunks());
    std::vector<Queue::Position> at;
    for (int64_t v = 1; v <= int64_t(3 * chunk); ++v) at.push_back(add(q, v));
    for (size_t i = 1; i < at.size(); i += 2) q.erase(at[i]);  // every even value
    EXPECT_EQ(q.size(), 3 * chunk / 2);
    std::vector<int64_t> odd;
    for (int64_t v = 1; v <= int64_t(3 * chunk); v += 2) odd.push_back(v);
    EXPECT_EQ(walk(q), odd);
    EXPECT_EQ(q[at[2]].value, 3);  // positions still name their entries
    q.erase(at[0]);
    EXPECT_EQ(q.begin(), at[2]);  // leading holes go
}

// Once empty, the queue starts again at the start of a chunk it has: a
// reader that takes everything it holds reuses the same memory, however
// many samples go by.
TEST(ArrivalQueue, AnEmptiedQueueStartsAgainAtTheStartOfAChunk) {
    Queue q(chunks());
    Queue::Position start = 0;
    for (int round = 0; round < 4; ++round) {
        std::vector<Queue::Position> at;
        for (int64_t v = 1; v <= int64_t(chunk + 10); ++v) at.push_back(add(q, v));
        if (round > 1) {
            EXPECT_EQ(at[0], start);
        }
        for (Queue::Position p : at) q.erase(p);
        EXPECT_TRUE(q.empty());
        EXPECT_EQ(q.end() % chunk, 0u);
        start = q.end();
    }
}

// Holes behind an entry that stays are closed up before the queue grows:
// the entries keep their order, and each is told its new position.
TEST(ArrivalQueue, ClosesUpHolesBehindAnEntryThatStays) {
    Queue q(chunks());
    add(q, -1);  // stays first
    std::vector<Queue::Position> at;
    for (int64_t v = 1; v <= int64_t(3 * chunk); ++v) at.push_back(add(q, v));
    for (size_t i = 0; i + 5 < at.size(); ++i) q.erase(at[i]);  // five stay behind the first
    EXPECT_TRUE(q.crowded(chunk));
    std::vector<std::pair<int64_t, Queue::Position>> moved;
    q.close_up([&](Item& i, Queue::Position p) { moved.emplace_back(i.value, p); });
    ASSERT_EQ(moved.size(), 6u);
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(moved[i].second, q.begin() + i);
        EXPECT_EQ(q[moved[i].second].value, moved[i].first);
    }
    EXPECT_EQ(moved[0].first, -1);
    EXPECT_EQ(moved[1].first, int64_t(3 * chunk) - 4);
    EXPECT_EQ(q.end(), q.begin() + 6);
    EXPECT_FALSE(q.crowded(chunk));
    const Queue::Position next = add(q, 7);
    EXPECT_EQ(next, q.begin() + 6);
    EXPECT_EQ(walk(q).back(), 7);
}

TEST(ArrivalQueue, ClearDropsEveryEntryAndTheQueueIsUsableAgain) {
    Queue q(chunks());
    for (int64_t v = 1; v <= int64_t(2 * chunk); ++v) add(q, v);
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_TRUE(walk(q).empty());
    add(q, 5);
    EXPECT_EQ(walk(q), std::vector<int64_t>{5});
}

}  // namespace
