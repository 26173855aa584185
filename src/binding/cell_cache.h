// Where a thread's loan cells come from. Every cell is a heap object of its
// own, made with operator new and released on its own; but a cell released
// goes, up to a bound, onto a stack kept by its thread for its type, and
// the next cell made on that thread is built in it again. A take then makes
// its cells from those the previous return_loan released, with no call to
// the general allocator, which would otherwise answer every large request
// of a take by first sorting through all the small blocks freed since.
//
// A cell is made by the allocator only when the stack is empty, so that an
// allocation failure there reaches the caller as std::bad_alloc, as without
// the cache. Under AddressSanitizer a kept cell is poisoned whole (the
// stack's entries lie outside the cells), so a use of a released cell is
// reported as it would be had the cell been freed.
//
// The cells kept are freed when their thread ends, by the destructor of a
// pthread key: it runs after the thread's C++ thread_local objects are
// destroyed, so that a loan one of them releases is freed too, and a loan
// made and released by the destructor of another pthread key, even on a
// thread that never made a cell before, arms it for the next round. Once it
// has run, a cell released on the thread is freed at once.
#ifndef QUILLMARC_SRC_BINDING_CELL_CACHE_H
#define QUILLMARC_SRC_BINDING_CELL_CACHE_H

#include <pthread.h>

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLMARC_CELLS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMARC_CELLS_POISONED 1
#endif
#endif
#ifdef QUILLMARC_CELLS_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace quillmarc {

template <class T>
class CellCache {
 public:
  // What a thread keeps of one type at most: a take and its return_loan of
  // up to this many samples make no cell through the allocator.
  static constexpr size_t kept_at_most = 512;

  // The calling thread's cache of cells of T.
  static CellCache& here() noexcept { return cache_; }

  size_t kept() const noexcept { return count_; }

  // A new cell, T(args...), built in a kept cell if there is one.
  template <class... Args>
  T* make(const Args&... args) {
    if (count_ == 0) return new T(args...);
    void* cell = cells_[--count_];
#ifdef QUILLMARC_CELLS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(cell, sizeof(T));
#endif
    return ::new (cell) T(args...);
  }

  // The cell is destroyed; its memory is kept while there is room and the
  // thread is not ending, freed otherwise.
  void release(T* cell) noexcept {
    if (cell == nullptr) return;
    if (count_ == kept_at_most || closed_ || (!armed_ && !arm())) {
      delete cell;
      return;
    }
    cell->~T();
#ifdef QUILLMARC_CELLS_POISONED
    ASAN_POISON_MEMORY_REGION(cell, sizeof(T));
#endif
    cells_[count_++] = cell;
  }

  // Frees every kept cell; a cell released later on this thread is freed
  // at once.
  void close() noexcept {
    while (count_ > 0) {
      void* cell = cells_[--count_];
#ifdef QUILLMARC_CELLS_POISONED
      ASAN_UNPOISON_MEMORY_REGION(cell, sizeof(T));
#endif
      ::operator delete(cell);
    }
    closed_ = true;
  }

 private:
  struct TeardownKey {
    pthread_key_t key;
    bool made;
  };

  // Made once and never deleted: the library stays loaded once loaded
  // (cmake/loadable.cmake), so the destructor stays there for every thread.
  static const TeardownKey& teardown_key() noexcept {
    static const TeardownKey k = [] {
      TeardownKey made{};
      made.made = pthread_key_create(&made.key, [](void* cache) { static_cast<CellCache*>(cache)->close(); }) == 0;
      return made;
    }();
    return k;
  }

  // The thread's end will free what it keeps. A thread that cannot be
  // given a key keeps nothing.
  bool arm() noexcept {
    armed_ = teardown_key().made && pthread_setspecific(teardown_key().key, this) == 0;
    return armed_;
  }

  void* cells_[kept_at_most];
  size_t count_;
  bool armed_;   // the teardown key holds this cache for the thread
  bool closed_;  // the thread is ending: nothing more is kept

  // Where the compiler uses TLS descriptors (cmake/loadable.cmake), a
  // library loaded at start-up finds it through a call that answers a
  // constant; one loaded later with dlopen finds it all the same, since
  // nothing here asks for room in the static TLS block.
  static thread_local CellCache cache_;
};

template <class T>
thread_local CellCache<T> CellCache<T>::cache_;

}  // namespace quillmarc

#endif
