// SequenceData<T>: the loan sequences a data reader grows and fills through
// SequenceBase, one heap cell per element. Two instances serve read, take
// and return_loan: SequenceData<void*> (the address of each lent sample
// value) and SequenceData<ZORVEX::SampleInfo>.
//
// Growing keeps the cells made so far and makes new ones with their defaults
// (a null pointer; a core sample information as the core constructs it);
// shrinking only lowers the length. unloan() and the destructor release
// every cell; after unloan() the sequence is empty again, so nothing later
// touches a released cell. Cells are made and released through the thread's
// CellCache, which keeps the memory of released cells for the next loan, and
// so is the array of cell addresses: a sequence that grows with no array of
// its own starts from the one the thread keeps, and gives its array back
// when it releases its cells.
#ifndef QUILLMARC_SRC_BINDING_LOAN_SEQUENCE_H
#define QUILLMARC_SRC_BINDING_LOAN_SEQUENCE_H

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "binding/cell_cache.h"
#include "zorvex/zorvex.h"

template <class T>
class SequenceData final : public SequenceBase {
 public:
  SequenceData() = default;
  ~SequenceData() override { release_cells(); }

  int length() const override { return current_length; }

  // false for a negative n; otherwise n elements become usable.
  bool length(int n) override {
    if (n < 0) return false;
    if (n > owned_count) grow(n);
    current_length = n;
    return true;
  }

  void unloan() override {
    release_cells();
    owned_count = 0;
    current_length = 0;
    cell_buffer = nullptr;
  }

  // Element i, for i below length(); anything else (a negative i included)
  // throws std::out_of_range("out of range").
  T& operator[](int i) {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(current_length)) throw std::out_of_range("out of range");
    return *static_cast<T*>(cells[static_cast<size_t>(i)]);
  }

  // Room for `n` more elements appended by push_back, so that rebuilding a
  // loan of known length grows the cell array once.
  void reserve(int n) {
    if (n > 0) room_for(static_cast<size_t>(owned_count) + static_cast<size_t>(n));
  }

  // A new last element with its defaults, for the caller to fill
  // (information loans only).
  T& push_back_default() {
    static_assert(std::is_same<T, ZORVEX::SampleInfo>::value, "sample information loans only");
    drop_leftovers();
    auto& cache = quillmarc::CellCache<T>::here();
    // Room first, so that the new cell cannot leak; doubled, so that
    // return_loan rebuilding a long loan one cell at a time stays linear.
    if (cells.size() == cells.capacity()) room_for(cache, cells.empty() ? 8 : 2 * cells.size());
    T* cell = cache.make();
    cells.push_back(cell);
    ++owned_count;
    ++current_length;
    return *cell;
  }

  // A new last element copying `info` (information loans only).
  void push_back(const ZORVEX::SampleInfo& info) { push_back_default() = info; }

 private:
  // Entries past the owned cells are left over, empty, from a growth that
  // failed: the next cell takes the first of them.
  void drop_leftovers() noexcept {
    if (cells.size() != static_cast<size_t>(owned_count)) cells.resize(static_cast<size_t>(owned_count));
  }

  // Cells up to n, made in the thread's cache, after room for their
  // addresses.
  void grow(int n) {
    auto& cache = quillmarc::CellCache<T>::here();
    room_for(cache, static_cast<size_t>(n));
    cell_buffer = cells.data();
    drop_leftovers();
    while (owned_count < n) {
      cells.push_back(cache.make());
      ++owned_count;
    }
  }

  // Room for n cell addresses; an array of the thread's first, when this
  // sequence has none, so that only a loan longer than the thread's last
  // allocates one.
  void room_for(quillmarc::CellCache<T>& cache, size_t n) {
    if (cells.capacity() >= n) return;
    if (cells.capacity() == 0) cache.reuse_array(cells);
    if (cells.capacity() < n) cells.reserve(n);  // the test inline: reserve is a call
  }
  void room_for(size_t n) { room_for(quillmarc::CellCache<T>::here(), n); }

  void release_cells() noexcept {
    if (cells.capacity() == 0) return;  // never grown, or released
    auto& cache = quillmarc::CellCache<T>::here();
    void* const* cell = cells.data();
    for (int32_t i = 0; i < owned_count; ++i) cache.release(static_cast<T*>(cell[i]));
    cache.release_array(cells);
  }
};

// The data loan that return_loan hands back: a view of the sample
// addresses the caller holds, cell i being the caller's entry i itself, so
// that handing n addresses back makes and releases no cell. Its cells are
// the caller's: it cannot grow, and unloan() only forgets them. The array
// of their addresses is a data loan's, from and back to the thread's
// CellCache<void*>.
class HeldAddresses final : public SequenceBase {
 public:
  explicit HeldAddresses(std::vector<const void*>& addresses) {
    if (!addresses.empty()) quillmarc::CellCache<void*>::here().reuse_array(cells);
    if (cells.capacity() < addresses.size()) cells.reserve(addresses.size());  // the test inline: reserve is a call
    for (const void*& address : addresses) cells.push_back(&address);
    owned_count = current_length = static_cast<int32_t>(cells.size());
    cell_buffer = cells.data();
  }
  ~HeldAddresses() override { release_array(); }

  int length() const override { return current_length; }

  // Shrinks, or stays; it has no cell to grow into.
  bool length(int n) override {
    if (n < 0 || n > owned_count) return false;
    current_length = n;
    return true;
  }

  void unloan() override {
    release_array();
    owned_count = current_length = 0;
    cell_buffer = nullptr;
  }

 private:
  void release_array() noexcept {
    if (cells.capacity() != 0) quillmarc::CellCache<void*>::here().release_array(cells);
  }
};

#endif
