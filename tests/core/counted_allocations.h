// The global operator new of a program that links counted_allocations.cpp
// counts the blocks it hands out, and the bytes not yet given back.
#ifndef TESTS_CORE_COUNTED_ALLOCATIONS_H
#define TESTS_CORE_COUNTED_ALLOCATIONS_H

namespace counted_allocations {

// Bytes from operator new not yet given back to operator delete.
long live_bytes();
// Blocks operator new has handed out so far, in all.
long allocations();
// Blocks given back to operator delete by a thread that held the engine lock.
long frees_under_engine_lock();

}  // namespace counted_allocations

#endif
