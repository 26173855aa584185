// The values the readers of one topic have lent, by address, each with the
// reader that lent it: each is a stored sample's bytes, whose reference the
// table holds until the loan comes back (or lets go of, should it go with
// loans still out). The readers of a topic share its samples, so an address
// is on loan to one reader at a time: a reader whose take finds a sample's
// bytes lent already lends a copy, and a loan goes back only to the reader
// that lent it. Kept apart from the samples, so that a take and its return
// touch no sample's block but to count its reference. One flat table,
// open addressing with linear probing: lending and returning allocate
// nothing once it has grown.
#ifndef ZORVEX_SRC_ENGINE_HISTORY_LOAN_TABLE_H
#define ZORVEX_SRC_ENGINE_HISTORY_LOAN_TABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZORVEX::engine {

class LoanTable {
public:
    LoanTable() = default;
    LoanTable(const LoanTable&) = delete;
    LoanTable& operator=(const LoanTable&) = delete;
    ~LoanTable();

    bool empty() const noexcept { return size_ == 0; }
    size_t size() const noexcept { return size_; }

    // Room for `n` more loans, so that as many add() cannot fail.
    void reserve(size_t n);
    // A block `lender` lends from now on, not lent yet; within the room
    // reserved.
    void add(const void* block, const void* lender) noexcept;
    bool contains(const void* block) const noexcept;
    // The loan of `block` by `lender` is over: the caller has it back. False,
    // and nothing changes, when `lender` has not lent it. The room stays:
    // blocks removed can be added back without reserve().
    bool remove(const void* block, const void* lender) noexcept;
    // An empty table that grew large gives its slots back.
    void trim() noexcept;

private:
    size_t home(const void* block) const noexcept;
    size_t slot_of(const void* block) const noexcept;  // capacity_ when absent
    void rehash(size_t capacity);

    struct Loan {
        const void* block;  // null: a free slot
        const void* lender;
    };
    std::unique_ptr<Loan[]> slots_;
    size_t capacity_ = 0;             // a power of two, or 0
    size_t size_ = 0;
};

}  // namespace ZORVEX::engine

#endif
