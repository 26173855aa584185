// Memory that a pool of stored samples keeps after a burst goes back once
// the pool has been idle a while, even when no write comes to notice it: a
// pool that keeps more blocks than its floor is watched by one background
// thread of the engine, which looks at it about once a second and lets it
// count each second in which it took no block as a second without work.
// After two such seconds the pool keeps its floor again.
//
// The thread starts with the first pool that grows past its floor and ends
// once no pool is left to watch, or when the last participant is deleted:
// that delete returns only once the thread is gone, so no code of the
// library runs on after it.
#ifndef ZORVEX_SRC_ENGINE_POOL_SWEEPER_H
#define ZORVEX_SRC_ENGINE_POOL_SWEEPER_H

#include <thread>

namespace ZORVEX::engine {

class BlockPool;

namespace sweeper {

// Under the engine lock: `pool` keeps more than its floor.
void watch(BlockPool& pool) noexcept;
// Under the engine lock: `pool` goes, or keeps its floor again.
void forget(BlockPool& pool) noexcept;
// Under the engine lock: the thread is told to end, and no pool is watched
// any more. The caller joins what this answers once it has released the
// lock, which the thread needs to see that it is told.
std::thread stop() noexcept;

}  // namespace sweeper

}  // namespace ZORVEX::engine

#endif
