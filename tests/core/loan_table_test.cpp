// The loan table on its own: a flat set of lent samples, each with its
// lender, whose removal moves the entries that probed past the hole, which
// takes a loan back only from its lender, and which lets go of what is
// still lent when it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/concurrency/lock.h"
#include "engine/history/block_pool.h"
#include "engine/history/loan_table.h"
#include "engine/history/stored_sample.h"

namespace {

int lender, another;  // two readers, by address

using ZORVEX::engine::BlockPool;
using ZORVEX::engine::Guard;
using ZORVEX::engine::LoanTable;
using ZORVEX::engine::StoredSample;

BlockPool& pool() {
    static BlockPool samples(StoredSample::block_size(16));
    return samples;
}

// The bytes of n stored samples, one reference each. Samples are made,
// counted and given back under the engine lock, as the engine does; a
// table lets go of what it holds without it.
std::vector<void*> blocks(size_t n) {
    const Guard locked;
    std::vector<void*> out;
    for (size_t i = 0; i < n; ++i) out.push_back(StoredSample::take_made(pool())->data());
    return out;
}

void release(void* lent) {
    const Guard locked;
    StoredSample::of(lent)->release();
}

size_t out() {
    const Guard locked;
    return pool().out();
}

void expect_lent(const LoanTable& table, const std::vector<void*>& all, const std::vector<bool>& lent) {
    for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(table.contains(all[i]), lent[i]) << "block " << i;
}

TEST(LoanTable, FindsExactlyWhatIsLentThroughAnyOrderOfReturns) {
    std::mt19937 random(15);
    for (size_t n : {1u, 7u, 300u, 5000u}) {
        const std::vector<void*> all = blocks(n);
        std::vector<bool> lent(n, false);
        LoanTable table;
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        // Lent in two calls, the second half growing the table under the first.
        for (size_t half : {n / 2, n - n / 2}) {
            table.reserve(half);
            for (size_t k = 0; k < half; ++k) {
                const size_t i = order.back();
                order.pop_back();
                table.add(all[i], &lender);
                lent[i] = true;
            }
        }
        EXPECT_EQ(table.size(), n);
        expect_lent(table, all, lent);
        std::vector<size_t> returning;
        for (size_t i = 0; i < n; ++i) returning.push_back(i);
        std::shuffle(returning.begin(), returning.end(), random);
        for (size_t k = 0; k < returning.size(); ++k) {
            const size_t i = returning[k];
            ASSERT_FALSE(table.remove(all[i], &another));
            ASSERT_TRUE(table.remove(all[i], &lender));
            lent[i] = false;
            release(all[i]);
            if (k % 97 != 0) continue;
            for (size_t j = 0; j < n; ++j) {  // the freed ones are not looked up
                if (lent[j]) {
                    ASSERT_TRUE(table.contains(all[j])) << "n " << n << ", block " << j;
                }
            }
        }
        EXPECT_TRUE(table.empty());
    }
}

TEST(LoanTable, AnAddressNotLentIsNotFoundAndRemovingItChangesNothing) {
    const size_t before = out();
    const std::vector<void*> all = blocks(3);
    auto table_held = std::make_unique<LoanTable>();
    LoanTable& table = *table_held;
    EXPECT_FALSE(table.contains(all[0]));
    EXPECT_FALSE(table.contains(nullptr));
    EXPECT_FALSE(table.remove(all[0], &lender));  // an empty table
    table.reserve(2);
    table.add(all[0], &lender);
    table.add(all[1], &another);
    EXPECT_FALSE(table.contains(all[2]));
    EXPECT_FALSE(table.remove(all[2], &lender));
    EXPECT_FALSE(table.remove(all[1], &lender));  // another's loan
    EXPECT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.contains(all[0]));
    EXPECT_TRUE(table.contains(all[1]));
    release(all[2]);
    table_held.reset();  // lets go of the two still lent
    EXPECT_EQ(out(), before);
}

}  // namespace
