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
// A thread's cache is made on the heap the first time the thread asks for
// it; the thread finds it through a pointer in the static TLS block, a load
// from the thread pointer. That pointer is all the TLS the library has, so
// that a program loading it with dlopen finds room for it in the few bytes
// glibc keeps in reserve there.
//
// A loan sequence's array of cell addresses is kept the same way, one per
// thread and type: a sequence that grows with no array of its own takes the
// one kept, and an array released takes its place when it is larger and
// holds at most kept_at_most addresses. A take and its return_loan then
// allocate no array either. Under AddressSanitizer a kept array is poisoned
// too.
//
// The cache and its cells are freed when their thread ends, by the
// destructor of a pthread key: it runs after the thread's C++ thread_local
// objects are destroyed, so that a loan one of them releases is freed too,
// and it runs in the next round should the destructor of another pthread
// key be the first to make a cache for the thread. Once it has run, a cell
// released on the thread is freed at once.
#ifndef QUILLMARC_SRC_BINDING_CELL_CACHE_H
#define QUILLMARC_SRC_BINDING_CELL_CACHE_H

#include <pthread.h>

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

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
  // up to this many samples make no cell, nor array of cells, through the
  // allocator, for about 56 KiB of information cells and 16 KiB of address
  // cells per thread. BENCHMARKS.md, "Delivery with the loan cells kept by
  // their thread and a pool sized to the work" (allocations per sample
  // through the C interface 4.04 to 0.02, takes of 256).
  static constexpr size_t kept_at_most = 512;

  // The calling thread's cache of cells of T. A thread that cannot have
  // one made keeps no cell until it can.
  static CellCache& here() noexcept {
    CellCache* cache = here_;
    if (cache == nullptr) {
      cache = made();
      if (cache != &closed_cache()) here_ = cache;
    }
    return *cache;
  }

  size_t kept() const noexcept { return count_; }

  // A new cell, T(args...), built in a kept cell if there is one.
  template <class... Args>
  T* make(const Args&... args) {
    if (count_ == 0) return new T(args...);
    void* cell = cells_[--count_];
#ifdef QUILLMARC_CELLS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(cell, sizeof(T));
#endif
    // A record's defaults are its members' initializers: T() would zero the
    // whole record first, a rep stos that costs more than the rest of the
    // cell.
    if constexpr (sizeof...(Args) == 0 && std::is_class<T>::value)
      return ::new (cell) T;
    else
      return ::new (cell) T(args...);
  }

  // The cell is destroyed; its memory is kept while there is room and the
  // thread is not ending, freed otherwise.
  void release(T* cell) noexcept {
    if (cell == nullptr) return;
    if (count_ == kept_at_most || closed_) {
      delete cell;
      return;
    }
    cell->~T();
#ifdef QUILLMARC_CELLS_POISONED
    ASAN_POISON_MEMORY_REGION(cell, sizeof(T));
#endif
    cells_[count_++] = cell;
  }

  // Gives `array`, which owns no memory, the array the thread keeps, if any.
  void reuse_array(std::vector<void*>& array) noexcept {
    if (array_.capacity() == 0) return;
#ifdef QUILLMARC_CELLS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(array_.data(), array_.capacity() * sizeof(void*));
#endif
    array.swap(array_);
  }

  // `array` is left owning no memory. The thread keeps its memory in place
  // of the array it keeps when it is larger and holds no more than
  // kept_at_most addresses, and the thread is not ending; the array not
  // kept is freed.
  void release_array(std::vector<void*>& array) noexcept {
    array.clear();
    if (!closed_ && array.capacity() <= kept_at_most && array.capacity() > array_.capacity()) {
#ifdef QUILLMARC_CELLS_POISONED
      ASAN_UNPOISON_MEMORY_REGION(array_.data(), array_.capacity() * sizeof(void*));
      ASAN_POISON_MEMORY_REGION(array.data(), array.capacity() * sizeof(void*));
#endif
      array.swap(array_);
    }
    std::vector<void*>().swap(array);
  }

 private:
  explicit CellCache(bool closed) noexcept : cells_{}, count_(0), closed_(closed) {}

  // What a thread uses once its own cache is gone, or when none could be
  // had: it keeps nothing, and so is never written to. Built in place and
  // never destroyed, since a thread may still use it while exit runs the
  // destructors of static objects.
  static CellCache& closed_cache() noexcept {
    alignas(CellCache) static unsigned char room[sizeof(CellCache)];
    static CellCache* const closed = ::new (room) CellCache(true);
    return *closed;
  }

  struct TeardownKey {
    pthread_key_t key;
    bool made;
  };
  // Made once and never deleted: the library stays loaded once loaded
  // (cmake/loadable.cmake), so the destructor stays there for every thread.
  static const TeardownKey& teardown_key() noexcept {
    static const TeardownKey k = [] {
      TeardownKey made{};
      made.made = pthread_key_create(&made.key, end_of_thread) == 0;
      return made;
    }();
    return k;
  }

  // A new cache for the calling thread, which its end will free.
  static CellCache* made() noexcept {
    if (!teardown_key().made) return &closed_cache();
    CellCache* cache;
    try {
      cache = new CellCache(false);
    } catch (const std::bad_alloc&) {
      return &closed_cache();
    }
    if (pthread_setspecific(teardown_key().key, cache) == 0) return cache;
    delete cache;
    return &closed_cache();
  }

  static void end_of_thread(void* cache) noexcept {
    CellCache* mine = static_cast<CellCache*>(cache);
    while (mine->count_ > 0) {
      void* cell = mine->cells_[--mine->count_];
#ifdef QUILLMARC_CELLS_POISONED
      ASAN_UNPOISON_MEMORY_REGION(cell, sizeof(T));
#endif
      ::operator delete(cell);
    }
#ifdef QUILLMARC_CELLS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(mine->array_.data(), mine->array_.capacity() * sizeof(void*));
#endif
    delete mine;
    here_ = &closed_cache();
  }

  void* cells_[kept_at_most];
  size_t count_;
  bool closed_;  // keeps nothing: every cell and array released is freed
  std::vector<void*> array_;  // empty, its memory kept for the next loan

  static thread_local CellCache* here_ __attribute__((tls_model("initial-exec")));
};

template <class T>
thread_local CellCache<T>* CellCache<T>::here_ __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace quillmarc

#endif
