// A reader's instances and samples, with the DDS state machine: sample
// states, view states, instance states and their generations, KEEP_LAST and
// KEEP_ALL with resource limits, exclusive ownership, destination order by
// source timestamp. Plain data: the reader calls it under the engine lock.
//
// Changes come in two steps, so that an operation fails before it changes
// anything or not at all: prepare() makes the room a change needs (the
// instance it may create, the entry it may add, a writer new to the
// instance), then apply() makes the change and allocates nothing.
//
// A sample's bytes are stored once for every reader (stored_sample.h); the
// history keeps a reference to them in a small entry, with what is the
// reader's own (its sample state, generations, instance), in arrival order
// (arrival_queue.h). A take hands the reference itself to the loan.
#ifndef ZORVEX_SRC_ENGINE_HISTORY_READER_HISTORY_H
#define ZORVEX_SRC_ENGINE_HISTORY_READER_HISTORY_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/entities/handle_ops.h"
#include "engine/entities/handles.h"
#include "engine/history/arrival_queue.h"
#include "engine/history/block_pool.h"
#include "engine/history/instance_change.h"
#include "engine/history/instance_registry.h"
#include "engine/history/key_map.h"
#include "engine/history/pool_sweeper.h"
#include "engine/history/ring.h"
#include "engine/history/stored_sample.h"
#include "engine/history/writer_set.h"
#include "zorvex/qos.h"
#include "zorvex/status.h"
#include "zorvex/type_descriptor.h"

namespace ZORVEX::engine {

class ReaderHistory : private sweeper::Trimmed {
    struct Instance;
    struct Entry {
        StoredSample* sample;  // null: a hole
        Instance* instance;
        Time_t source_timestamp;
        uint64_t publication;  // the serial of the writer's handle
        int32_t disposed_generation;
        int32_t no_writers_generation;
        SampleStateKind state;
        bool valid;  // false: a sample that only shows an instance state, its key alone set
        bool hole() const noexcept { return sample == nullptr; }
        void make_hole() noexcept { sample = nullptr; }
    };
    using Queue = ArrivalQueue<Entry>;
    using Position = Queue::Position;
    static constexpr Position no_position = ~Position(0);

public:
    // Each instance holds its key in `registry` while the history keeps it.
    ReaderHistory(const TypeDescriptor& type, const DataReaderQos& qos, InstanceRegistry& registry);
    ReaderHistory(const ReaderHistory&) = delete;
    ReaderHistory& operator=(const ReaderHistory&) = delete;
    ~ReaderHistory();

    // New QoS for a history that holds nothing yet.
    void configure(const DataReaderQos& qos) noexcept;

    // The ownership strength each writer has now. A writer's set_qos may
    // change it at any time and ownership follows at once, so the history
    // asks for it rather than keep it.
    class Strengths {
    public:
        virtual int32_t of(const InstanceHandle_t& writer) const noexcept ZORVEX_REQUIRES(engine_lock) = 0;

    protected:
        ~Strengths() = default;
    };

    // Why `change` would be refused now: NOT_REJECTED for a write that fits,
    // and for any change ownership or destination order discards, since
    // that takes no room. A reliable writer waits while this refuses.
    SampleRejectedStatusKind refusal(const InstanceChange& change, const Strengths& strengths) const noexcept
        ZORVEX_REQUIRES(engine_lock);
    // Whether no write can be refused: no resource limit binds.
    bool refuses_nothing() const noexcept;

    // Room for `change`, and the key's hold in the registry should the
    // change create its instance. Room made by one operation adds up over
    // its changes.
    void prepare(const InstanceChange& change) ZORVEX_REQUIRES(engine_lock);
    // Room for what writer_gone(writer) adds.
    void prepare_writer_gone(const InstanceHandle_t& writer) ZORVEX_REQUIRES(engine_lock);
    // The room the operation did not use goes; the next one starts afresh.
    void drop_room() noexcept ZORVEX_REQUIRES(engine_lock);

    enum class Effect { none, data_changed, rejected };
    // A prepared change; `reason` is set when it is rejected. Ownership and
    // destination order filter first; only a write they keep may be
    // rejected, and a rejected or filtered writer still writes the
    // instance.
    Effect apply(const InstanceChange& change, const Strengths& strengths, SampleRejectedStatusKind& reason) noexcept
        ZORVEX_REQUIRES(engine_lock);
    // The writer no longer matches: it writes no instance any more. `now`
    // stamps the samples that show instances left without writers. Prepared
    // with prepare_writer_gone.
    bool writer_gone(const InstanceHandle_t& writer, const Time_t& now) noexcept ZORVEX_REQUIRES(engine_lock);

    // The samples a select() found, oldest first, in one buffer that grows
    // with the largest selection; read as a std::vector is.
    class Selection {
    public:
        using value_type = Position;
        using const_iterator = const Position*;

        size_t size() const noexcept { return size_; }
        bool empty() const noexcept { return size_ == 0; }
        Position operator[](size_t i) const noexcept { return values_[i]; }
        Position front() const noexcept { return values_[0]; }
        const_iterator begin() const noexcept { return values_.get(); }
        const_iterator end() const noexcept { return values_.get() + size_; }

    private:
        friend class ReaderHistory;
        struct Free {
            void operator()(Position* values) const noexcept { ::operator delete(values); }
        };
        using Buffer = std::unique_ptr<Position[], Free>;

        size_t capacity() const noexcept { return capacity_; }
        // The selection made so far goes; its size is noted for most_held().
        void clear() noexcept {
            if (size_ > most_) most_ = size_;
            size_ = 0;
        }
        // Room for `n` in all.
        void reserve(size_t n) {
            if (n <= capacity_) return;
            Buffer left(move_to(n));  // freed here
        }
        void push_back(Position p) noexcept { values_[size_++] = p; }  // within the room
        // As a Ring's: the most held at once since the last call; the
        // selection moved to a buffer with room for `n`, no fewer than
        // size(), the one it leaves answered; the buffer, the selection
        // left empty with no room.
        size_t most_held() noexcept {
            const size_t most = std::max(most_, size_);
            most_ = size_;
            return most;
        }
        Position* move_to(size_t n) {
            Buffer to(static_cast<Position*>(::operator new(n * sizeof(Position))));
            std::copy(begin(), end(), to.get());
            std::swap(to, values_);
            capacity_ = n;
            return to.release();
        }
        Position* release() noexcept {
            size_ = capacity_ = 0;
            return values_.release();
        }

        Buffer values_;
        size_t size_ = 0;
        size_t capacity_ = 0;
        size_t most_ = 0;
    };
    // Up to `max` samples (LENGTH_UNLIMITED: all) in the masks, oldest first;
    // valid until the next select, or until the engine lock is released.
    const Selection& select(int32_t max, SampleStateMask samples, ViewStateMask views, InstanceStateMask instances)
        ZORVEX_REQUIRES(engine_lock);
    // The pool of the chunks of every history's entries.
    static BlockPool& entry_chunks() ZORVEX_REQUIRES(engine_lock) { return chunk_pool(Queue::chunk_bytes); }
    // Constant time: counts, not a scan.
    bool any(SampleStateMask samples, ViewStateMask views, InstanceStateMask instances) const;
    // The sample information of a selection, ranks included, written into
    // info(i) (a SampleInfo&) for the i-th sample.
    template <class Target>
    void infos(const Selection& selection, Target&& info) const noexcept;
    void copy_into(Position sample, void* destination) const noexcept;
    // Room for `n` copies, so that as many lend_copy() cannot fail.
    void reserve_copies(size_t n) ZORVEX_REQUIRES(engine_lock) { reserve_blocks(n); }
    // The bytes of a sample of its own (one reference, the caller's) copying
    // the sample's.
    const void* lend_copy(Position sample) noexcept ZORVEX_REQUIRES(engine_lock);
    // The sample's own bytes; the reference goes to the caller once the
    // sample is handed over.
    const void* lend(Position sample) const noexcept { return queue_[sample].sample->data(); }
    // The caller's reference to lent bytes goes back.
    static void give_back(const void* lent) noexcept ZORVEX_REQUIRES(engine_lock) {
        StoredSample::of(lent)->release();
    }
    // Commit a read: the samples become READ, their instances NOT_NEW.
    void mark_read(const Selection& selection) noexcept;
    // Commit a take: the samples leave, their instances become NOT_NEW.
    void remove(const Selection& selection) noexcept ZORVEX_REQUIRES(engine_lock);
    // As remove, but the caller keeps the samples' references (lend).
    void hand_over(const Selection& selection) noexcept ZORVEX_REQUIRES(engine_lock);
    // Drops every sample and instance, so that a deleted reader holds no key.
    // Its references to the samples go with the history, and what a burst
    // grew in it: a reader is deleted under the engine lock but destroyed
    // once it is released, and a burst it held is let go of then.
    void clear() noexcept ZORVEX_REQUIRES(engine_lock);

    InstanceHandle_t lookup(const std::string& key) const;
    // The handle of `key` in the domain, held here or not (a writer of it holds it).
    InstanceHandle_t handle_of(const std::string& key) const ZORVEX_REQUIRES(engine_lock) {
        return registry_->handle_of(key);
    }
    // The key of the instance with this handle; null if none.
    const std::string* key_of(const InstanceHandle_t& handle) const ZORVEX_REQUIRES(engine_lock);

private:
    struct Instance {
        InstanceStateKind state = ALIVE_INSTANCE_STATE;
        ViewStateKind view = NEW_VIEW_STATE;
        int32_t disposed_generation = 0;
        int32_t no_writers_generation = 0;
        WriterSet writers;  // live writers of the instance, whether their changes were kept or not
        Time_t latest{0, 0};  // the source time of the newest write or dispose applied
        InstanceHandle_t latest_writer;  // its writer; nil before the first
        Ring<Position> valid_samples;       // oldest first
        Position invalid_sample = no_position;  // at most one
        size_t samples = 0;                // valid and invalid
        size_t unread = 0;
        size_t tallies = 0;  // where the tallies of its states start (tally_index of view, state, READ)
        // The ranks of the samples being reported (infos): how many of the
        // selection are still to come, the generation of the latest.
        mutable int32_t remaining = 0;
        mutable int32_t last_generation = 0;
        size_t moved = 0;  // its valid samples renumbered, while the queue closes up
        InstanceRegistry::Hold hold;  // names the instance's handle
        // Room prepared in round `room_round`: samples to come, and writers
        // new to the instance (the last of them, as one writer's changes
        // come together).
        uint64_t room_round = 0;
        size_t samples_coming = 0;
        size_t writers_coming = 0;
        InstanceHandle_t last_writer_coming;
    };
    using Instances = KeyMap<Instance>;

    // What an instance's index of samples, and the selection, keep whatever
    // the work: 8 KB each, so that ordinary instances and takes never reach
    // the sweeper. No benchmark is recorded; the memory a burst left before
    // (8.8 MB after 1 000 000 samples) is in RELIABILITY.md, the item
    // "Memory given back frees nothing under the engine lock".
    static constexpr size_t positions_kept = 1024;
    // The sweeper's look, under the engine lock.
    bool trim(sweeper::Unused& unused) noexcept override ZORVEX_REQUIRES(engine_lock);
    // What `positions` (an instance's index or the selection) keeps past
    // its floor goes into `unused` once it held at most a quarter of its
    // room since the last look; whether it keeps more than its floor still.
    template <class Positions>
    static bool trim(Positions& positions, sweeper::Unused& unused) noexcept ZORVEX_REQUIRES(engine_lock);
    // Room for `n` samples in the instance's index; an index that grows
    // past its floor is listed for the sweeper.
    void grow_index(Instance& inst, size_t n) ZORVEX_REQUIRES(engine_lock);
    // The instance goes: an index past its floor leaves the list, and the
    // sweeper frees it once the lock is released.
    void drop_index(Instance& inst) noexcept ZORVEX_REQUIRES(engine_lock);

    // Room for one more entry in the current operation, and for the sample
    // showing a new instance state should `invalid`.
    void add_room(bool invalid) ZORVEX_REQUIRES(engine_lock);
    // A new unread entry of `inst` for `sample` (whose reference it takes),
    // put at the end of the arrival order.
    Position add_entry(Instance& inst, StoredSample* sample, bool valid, const Time_t& timestamp,
                       const InstanceHandle_t& writer) noexcept;
    // The instance the change is about, or null: by its slot, with no hash.
    Instance* find(const InstanceChange& change) const noexcept {
        return change.slot < by_slot_.size() ? by_slot_[change.slot] : nullptr;
    }
    Instance* adopt(const std::string& key) noexcept;
    // Why one more sample of `inst` (null: of a new instance) does not fit.
    SampleRejectedStatusKind room_for(const Instance* inst) const noexcept;
    // Whether ownership and destination order keep a write or dispose.
    bool kept(const Instance& inst, const InstanceChange& change, const Strengths& strengths) const noexcept
        ZORVEX_REQUIRES(engine_lock) {
        return !outdated(inst, change) && owns(inst, change, strengths);
    }
    bool outdated(const Instance& inst, const InstanceChange& change) const noexcept;
    bool owns(const Instance& inst, const InstanceChange& change, const Strengths& strengths) const noexcept
        ZORVEX_REQUIRES(engine_lock);
    Effect store(Instance& inst, const InstanceChange& change) noexcept ZORVEX_REQUIRES(engine_lock);
    Effect dispose(Instance& inst, const InstanceChange& change) noexcept ZORVEX_REQUIRES(engine_lock);
    Effect unregister(Instance& inst, const InstanceHandle_t& writer, const InstanceChange& change) noexcept
        ZORVEX_REQUIRES(engine_lock);
    bool drop_writer(Instance& inst, const InstanceHandle_t& writer) noexcept;
    void add_writer(Instance& inst, const InstanceHandle_t& writer) noexcept;
    void add_invalid(Instance& inst, const Time_t& timestamp, const InstanceHandle_t& writer) noexcept
        ZORVEX_REQUIRES(engine_lock);
    // Takes the sample out of the history, its reference left to the caller.
    void unlink(Position sample) noexcept;
    void erase(Position sample) noexcept ZORVEX_REQUIRES(engine_lock);
    void remove(const Selection& selection, bool keep_references) noexcept ZORVEX_REQUIRES(engine_lock);
    void purge_if_done(Instance& inst) noexcept ZORVEX_REQUIRES(engine_lock);
    void reserve_blocks(size_t n) ZORVEX_REQUIRES(engine_lock);
    // Room for the entries the operation adds so far, the instances told
    // where their samples go should the queue close up.
    void reserve_entries() ZORVEX_REQUIRES(engine_lock);
    // Lets go of every sample in `queue`, with or without the engine lock.
    static void release_all(Queue& queue) noexcept;
    // The samples held in each combination of view, instance and sample state.
    static size_t tally_index(ViewStateKind view, InstanceStateKind state, SampleStateKind sample) noexcept;
    size_t& tally(const Instance& inst, SampleStateKind sample) noexcept;
    // Every change of an instance's view or instance state goes through here.
    void set_states(Instance& inst, ViewStateKind view, InstanceStateKind state) noexcept;
    // What any() answers, found the slow way (checks the tallies in debug builds).
    bool any_by_scan(SampleStateMask samples, ViewStateMask views, InstanceStateMask instances) const noexcept;

    TypeDescriptor type_;
    bool keep_all_;
    int32_t depth_;
    ResourceLimitsQosPolicy limits_;
    bool exclusive_;
    bool by_source_timestamp_;
    InstanceRegistry* registry_;
    BlockPool* pool_;  // of samples of this type, for those the history makes itself
    Queue queue_;
    Queue dropped_;  // what clear() dropped, let go of with the history
    Instances instances_;
    // The instances by the slots of their keys in the registry (null: none
    // here): a change finds its instance in one step, however many.
    std::vector<Instance*> by_slot_;
    size_t valid_total_ = 0;
    std::array<size_t, 12> tallies_{};  // by tally_index
    Selection selection_;
    // The instances whose index of samples keeps more than its floor, for
    // the sweeper to trim: those whose index has more room than that.
    std::vector<Instance*> grown_;
    sweeper::Unused dropped_blocks_;  // what clear() dropped of them, and of the selection
    // The room prepared for the current operation: entries, and the
    // instances its changes may create.
    size_t entries_coming_ = 0;
    bool blocks_reserved_ = false;  // in the pool, by this history
    Instances::Map fresh_;
    uint64_t room_round_ = 1;
};

template <class Target>
void ReaderHistory::infos(const Selection& selection, Target&& target) const noexcept {
    for (Position p : selection) queue_[p].instance->remaining = 0;
    for (Position p : selection) {
        const Entry& e = queue_[p];
        ++e.instance->remaining;
        e.instance->last_generation = e.disposed_generation + e.no_writers_generation;
    }
    for (size_t i = 0; i < selection.size(); ++i) {
        const Entry& e = queue_[selection[i]];
        const Instance& inst = *e.instance;
        const int32_t generation = e.disposed_generation + e.no_writers_generation;
        SampleInfo& info = target(i);
        info.sample_state = e.state;
        info.view_state = inst.view;
        info.instance_state = inst.state;
        info.source_timestamp = e.source_timestamp;
        copy_handle(info.instance_handle, inst.hold.handle());
        info.publication_handle = handle_of_serial(e.publication);
        info.disposed_generation_count = e.disposed_generation;
        info.no_writers_generation_count = e.no_writers_generation;
        info.sample_rank = --inst.remaining;
        info.generation_rank = inst.last_generation - generation;
        info.absolute_generation_rank = inst.disposed_generation + inst.no_writers_generation - generation;
        info.valid_data = e.valid;
    }
}

}  // namespace ZORVEX::engine

#endif
