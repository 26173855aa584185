#include "engine/history/stored_sample.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "engine/concurrency/lock.h"

namespace ZORVEX::engine {

namespace {

// Never destroyed, nor are the pools: a thread may still let go of a sample
// while the process exits. Samples' pools, then chunks' pools.
std::vector<BlockPool*>& pools(bool chunks) ZORVEX_REQUIRES(engine_lock) {
    static auto* all = new std::vector<BlockPool*>[2];
    return all[chunks ? 1 : 0];
}
// Made as the library loads: free_kept_blocks, which cannot fail, looks at
// them even in a program that never made a pool.
[[maybe_unused]] const std::vector<BlockPool*>& pools_made_at_load = pools(false);

template <class... Floor>
BlockPool& pool_of(bool chunks, size_t block_size, Floor... floor) ZORVEX_REQUIRES(engine_lock) {
    auto& all = pools(chunks);
    for (BlockPool* pool : all)
        if (pool->block_size() == block_size) return *pool;
    all.reserve(all.size() + 1);
    auto made = std::make_unique<BlockPool>(block_size, BlockPool::no_limit, true, floor...);
    all.push_back(made.get());
    return *made.release();
}

StoredSample* made_in(void* block, BlockPool& pool) noexcept ZORVEX_REQUIRES(engine_lock) {
    auto* s = ::new (block) StoredSample;
    s->refs = 1;
    s->pool = &pool;
    return s;
}

}  // namespace

StoredSample* StoredSample::take_made(BlockPool& pool) { return made_in(pool.take_or_throw(), pool); }

StoredSample* StoredSample::made_within_room(BlockPool& pool) noexcept { return made_in(pool.take(), pool); }

void LetGo::flush() noexcept {
    if (count_ == 0) return;
    if (holding()) {
        assert_holding();
        for (size_t i = 0; i < count_; ++i) slice_[i]->release();
        count_ = 0;
        return;
    }
    size_t dead = 0;
    {
        Guard g;
        for (size_t i = 0; i < count_; ++i)
            if (--slice_[i]->refs == 0) slice_[dead++] = slice_[i];
    }
    for (size_t i = 0; i < dead; ++i) slice_[i]->pool->free_unlocked(slice_[i]);
    count_ = 0;
}

BlockPool& sample_pool(size_t block_size) { return pool_of(false, block_size); }

BlockPool& chunk_pool(size_t chunk_bytes) {
    // A megabyte of chunks (21 of readers' entries), as the sample pools
    // keep one; measured with the shared pools in BENCHMARKS.md, "Fan-out:
    // one stored copy per write" (the give-back table), the megabyte itself
    // not compared with other floors.
    constexpr size_t kept_bytes = size_t(1) << 20;
    return pool_of(true, chunk_bytes, std::max<size_t>(kept_bytes / chunk_bytes, 1));
}

void free_kept_blocks() noexcept {
    for (bool chunks : {false, true}) {
        for (size_t i = 0;; ++i) {
            BlockPool::KeptBlocks kept;
            {
                Guard g;
                if (i >= pools(chunks).size()) break;
                kept = pools(chunks)[i]->take_kept();
                kept.keep_none();
            }
            kept.free_surplus();
        }
    }
}

}  // namespace ZORVEX::engine
