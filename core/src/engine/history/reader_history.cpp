#include "engine/history/reader_history.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/concurrency/lock.h"
#include "engine/entities/handles.h"

namespace ZORVEX::engine {

namespace {
bool limited(int32_t v) { return v != LENGTH_UNLIMITED; }
}  // namespace

ReaderHistory::ReaderHistory(const TypeDescriptor& type, const DataReaderQos& qos, InstanceRegistry& registry)
    : type_(type),
      keep_all_(qos.history.kind == KEEP_ALL_HISTORY_QOS),
      depth_(qos.history.depth),
      limits_(qos.resource_limits),
      exclusive_(qos.ownership.kind == EXCLUSIVE_OWNERSHIP_QOS),
      by_source_timestamp_(qos.destination_order.kind == BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS),
      registry_(&registry),
      pool_(&sample_pool(StoredSample::block_size(type.sample_size))),
      queue_(entry_chunks()),
      dropped_(entry_chunks()) {}

void ReaderHistory::configure(const DataReaderQos& qos) noexcept {
    keep_all_ = qos.history.kind == KEEP_ALL_HISTORY_QOS;
    depth_ = qos.history.depth;
    limits_ = qos.resource_limits;
    exclusive_ = qos.ownership.kind == EXCLUSIVE_OWNERSHIP_QOS;
    by_source_timestamp_ = qos.destination_order.kind == BY_SOURCE_TIMESTAMP_DESTINATIONORDER_QOS;
}

// room_for() never refuses: a KEEP_LAST instance makes room for its newest
// sample itself.
bool ReaderHistory::refuses_nothing() const noexcept {
    return !limited(limits_.max_instances) && !limited(limits_.max_samples) &&
           (!keep_all_ || !limited(limits_.max_samples_per_instance));
}

SampleRejectedStatusKind ReaderHistory::refusal(const InstanceChange& change, const Strengths& strengths) const noexcept {
    if (change.kind != InstanceChange::write || refuses_nothing()) return NOT_REJECTED;
    const Instance* inst = find(change);
    const SampleRejectedStatusKind reason = room_for(inst);
    // A new instance has no writer to lose to and no change to be older than.
    if (reason != NOT_REJECTED && inst != nullptr && !kept(*inst, change, strengths)) return NOT_REJECTED;
    return reason;
}

SampleRejectedStatusKind ReaderHistory::room_for(const Instance* inst) const noexcept {
    if (inst == nullptr) {
        if (limited(limits_.max_instances) && instances_.size() >= size_t(limits_.max_instances))
            return REJECTED_BY_INSTANCES_LIMIT;
    } else if (!keep_all_ && inst->valid_samples.size() >= size_t(depth_)) {
        return NOT_REJECTED;  // the instance's oldest sample makes room
    } else if (keep_all_ && limited(limits_.max_samples_per_instance) &&
               inst->valid_samples.size() >= size_t(limits_.max_samples_per_instance)) {
        return REJECTED_BY_SAMPLES_PER_INSTANCE_LIMIT;
    }
    if (limited(limits_.max_samples) && valid_total_ >= size_t(limits_.max_samples))
        return REJECTED_BY_SAMPLES_LIMIT;
    return NOT_REJECTED;
}

void ReaderHistory::prepare(const InstanceChange& change) {
    Instance* inst = find(change);
    if (inst == nullptr)
        if (auto f = fresh_.find(change.key); f != fresh_.end()) inst = &f->second;
    if (inst == nullptr) {
        if (change.kind != InstanceChange::write) return;  // never seen here: apply ignores it
        InstanceRegistry::Hold hold = registry_->hold(change.key);
        if (hold.slot() >= by_slot_.size()) by_slot_.resize(size_t(hold.slot()) + 1);  // by doubling at least
        instances_.reserve(instances_.size() + fresh_.size() + 1);
        inst = &fresh_.try_emplace(change.key).first->second;
        inst->hold = std::move(hold);
    }
    if (inst->room_round != room_round_) {
        inst->room_round = room_round_;
        inst->samples_coming = inst->writers_coming = 0;
        copy_handle(inst->last_writer_coming, HANDLE_NIL);
    }
    if (change.kind != InstanceChange::unregister && !same_handle(inst->last_writer_coming, change.writer) &&
        !inst->writers.contains(change.writer)) {
        inst->writers.reserve(inst->writers.size() + inst->writers_coming + 1);
        ++inst->writers_coming;
        copy_handle(inst->last_writer_coming, change.writer);
    }
    if (change.kind == InstanceChange::write) {
        const size_t room = inst->valid_samples.size() + inst->samples_coming + 1;
        if (room > inst->valid_samples.capacity()) grow_index(*inst, room);
        ++inst->samples_coming;
    }
    add_room(change.kind != InstanceChange::write);  // the sample written, or the one that shows a new instance state
}

void ReaderHistory::prepare_writer_gone(const InstanceHandle_t& writer) {
    for (const auto& [key, inst] : instances_)
        if (inst.writers.contains(writer)) add_room(true);
}

void ReaderHistory::drop_room() noexcept {
    entries_coming_ = 0;
    ++room_round_;
    if (blocks_reserved_) {
        blocks_reserved_ = false;
        pool_->drop_reserved();
        pool_->trim();
    }
    for (auto& [key, inst] : fresh_) drop_index(inst);  // not made after all
    if (fresh_.bucket_count() > 16)
        Instances::Map().swap(fresh_);  // the buckets of a large operation go too
    else if (!fresh_.empty())
        fresh_.clear();
}

void ReaderHistory::add_room(bool invalid) {
    ++entries_coming_;
    reserve_entries();
    if (invalid) reserve_blocks(1);
}

void ReaderHistory::reserve_blocks(size_t n) {
    blocks_reserved_ = true;
    pool_->reserve_more(n);
}

// Should the queue close up its holes, each instance's samples are numbered
// again in arrival order, which is also their order in the instance.
void ReaderHistory::reserve_entries() {
    if (queue_.has_room(entries_coming_)) return;
    if (queue_.crowded(entries_coming_)) {
        queue_.for_each([](Entry& e) { e.instance->moved = 0; });
        queue_.close_up([](Entry& e, Position to) {
            Instance& inst = *e.instance;
            if (e.valid)
                inst.valid_samples[inst.moved++] = to;
            else
                inst.invalid_sample = to;
        });
    }
    queue_.reserve(entries_coming_);
}

ReaderHistory::Position ReaderHistory::add_entry(Instance& inst, StoredSample* sample, bool valid,
                                                const Time_t& timestamp, const InstanceHandle_t& writer) noexcept {
    const Position p = queue_.push_back([&](Entry& e) {
        e.sample = sample;
        e.instance = &inst;
        e.source_timestamp = timestamp;
        e.publication = serial_of(writer);
        e.disposed_generation = inst.disposed_generation;
        e.no_writers_generation = inst.no_writers_generation;
        e.state = NOT_READ_SAMPLE_STATE;
        e.valid = valid;
    });
    ++inst.samples;
    ++inst.unread;
    ++tally(inst, NOT_READ_SAMPLE_STATE);
    return p;
}

ReaderHistory::Instance* ReaderHistory::adopt(const std::string& key) noexcept {
    auto node = fresh_.extract(key);
    if (node.empty()) std::abort();  // a write of a new instance was not prepared: its handle is unknown
    Instance* const inst = &instances_.insert(std::move(node)).second;  // within the room prepare reserved
    by_slot_[inst->hold.slot()] = inst;
    return inst;
}

ReaderHistory::Effect ReaderHistory::apply(const InstanceChange& change, const Strengths& strengths,
                                           SampleRejectedStatusKind& reason) noexcept {
    Instance* found = find(change);
    if (found == nullptr) {
        if (change.kind != InstanceChange::write) return Effect::none;  // never seen here
        // Nothing filters the first write of an instance; a refused one
        // leaves no instance behind.
        reason = room_for(nullptr);
        if (reason != NOT_REJECTED) return Effect::rejected;
        found = adopt(change.key);
    }
    Instance& inst = *found;
    Effect effect = Effect::none;
    if (change.kind == InstanceChange::unregister) {
        effect = unregister(inst, change.writer, change);  // the writer is gone, whatever its strength or time
    } else if (!kept(inst, change, strengths)) {
        add_writer(inst, change.writer);  // a change that is filtered out still tells who writes the instance
    } else if (change.kind == InstanceChange::dispose) {
        effect = dispose(inst, change);
    } else if ((reason = room_for(&inst)) != NOT_REJECTED) {
        add_writer(inst, change.writer);  // refused its room, not its writer
        effect = Effect::rejected;
    } else {
        effect = store(inst, change);
    }
    purge_if_done(inst);  // its last writer may have left an instance whose samples are all taken
    return effect;
}

// Under exclusive ownership only the strongest live writer of an instance
// changes it, by the strengths the writers have now, and among equals the
// one made first. The live writers are those the reader knows write the
// instance, whether their changes were kept or not: when the owner leaves,
// the strongest of the others owns the instance at once.
bool ReaderHistory::owns(const Instance& inst, const InstanceChange& change, const Strengths& strengths) const noexcept {
    if (!exclusive_) return true;
    // Called by the any_of at hand, under the lock owns() holds, which
    // WriterSet, holding no engine state, does not declare.
    return !inst.writers.any_of([&](const InstanceHandle_t& other) ZORVEX_NO_THREAD_SAFETY_ANALYSIS {
        if (same_handle(other, change.writer)) return false;
        const int32_t strength = strengths.of(other);
        return strength > change.strength || (strength == change.strength && made_before(other, change.writer));
    });
}

// Ordered by source timestamp, a write or dispose older than the instance's
// latest one would undo a newer change, so it is dropped. Of two writers'
// changes with the same time, the one of the writer made first stands, so
// that every reader keeps the same one whichever arrives first; a writer's
// own change as old as its latest applies. An unregistration always counts:
// the writer is gone whatever its time says.
bool ReaderHistory::outdated(const Instance& inst, const InstanceChange& change) const noexcept {
    if (!by_source_timestamp_ || inst.latest_writer.valid == 0) return false;
    const Time_t& t = change.source_timestamp;
    if (t.sec != inst.latest.sec) return t.sec < inst.latest.sec;
    if (t.nanosec != inst.latest.nanosec) return t.nanosec < inst.latest.nanosec;
    return made_before(inst.latest_writer, change.writer);
}

void ReaderHistory::add_writer(Instance& inst, const InstanceHandle_t& writer) noexcept {
    inst.writers.add(writer);  // prepared: within the room reserved
}

// The new sample goes in before the oldest goes out, so that nothing is lost
// should there be no room; prepare made room for both.
ReaderHistory::Effect ReaderHistory::store(Instance& inst, const InstanceChange& change) noexcept {
    add_writer(inst, change.writer);
    inst.latest = change.source_timestamp;
    copy_handle(inst.latest_writer, change.writer);
    if (inst.state != ALIVE_INSTANCE_STATE) {  // reborn
        if (inst.state == NOT_ALIVE_DISPOSED_INSTANCE_STATE)
            ++inst.disposed_generation;
        else
            ++inst.no_writers_generation;
        set_states(inst, NEW_VIEW_STATE, ALIVE_INSTANCE_STATE);
    }
    change.sample->share();
    // Within the room prepared.
    inst.valid_samples.push_back(add_entry(inst, change.sample, true, change.source_timestamp, change.writer));
    ++valid_total_;
    if (!keep_all_ && inst.valid_samples.size() > size_t(depth_)) erase(inst.valid_samples.front());
    return Effect::data_changed;
}

ReaderHistory::Effect ReaderHistory::dispose(Instance& inst, const InstanceChange& change) noexcept {
    add_writer(inst, change.writer);
    inst.latest = change.source_timestamp;
    copy_handle(inst.latest_writer, change.writer);
    if (inst.state == NOT_ALIVE_DISPOSED_INSTANCE_STATE) return Effect::none;
    set_states(inst, inst.view, NOT_ALIVE_DISPOSED_INSTANCE_STATE);
    add_invalid(inst, change.source_timestamp, change.writer);
    return Effect::data_changed;
}

ReaderHistory::Effect ReaderHistory::unregister(Instance& inst, const InstanceHandle_t& writer,
                                                const InstanceChange& change) noexcept {
    if (!drop_writer(inst, writer)) return Effect::none;
    if (inst.state != ALIVE_INSTANCE_STATE || !inst.writers.empty()) return Effect::none;
    set_states(inst, inst.view, NOT_ALIVE_NO_WRITERS_INSTANCE_STATE);
    add_invalid(inst, change.source_timestamp, writer);
    return Effect::data_changed;
}

bool ReaderHistory::drop_writer(Instance& inst, const InstanceHandle_t& writer) noexcept {
    return inst.writers.remove(writer);
}

bool ReaderHistory::writer_gone(const InstanceHandle_t& writer, const Time_t& now) noexcept {
    bool changed = false;
    for (auto it = instances_.begin(); it != instances_.end();) {
        Instance& inst = it->second;
        ++it;  // purge_if_done may erase `inst`
        if (!drop_writer(inst, writer)) continue;
        if (inst.state == ALIVE_INSTANCE_STATE && inst.writers.empty()) {
            set_states(inst, inst.view, NOT_ALIVE_NO_WRITERS_INSTANCE_STATE);
            add_invalid(inst, now, writer);
            changed = true;
        }
        purge_if_done(inst);
    }
    return changed;
}

// The state change needs a sample to be seen only when no unread sample of
// the instance carries it already. Such a sample reports the instance's state
// as it is now, so it replaces an earlier one (read by then): a reader that
// reads without taking keeps one per instance, not one per change.
void ReaderHistory::add_invalid(Instance& inst, const Time_t& timestamp, const InstanceHandle_t& writer) noexcept {
    if (inst.unread > 0) return;
    if (inst.invalid_sample != no_position) erase(inst.invalid_sample);
    StoredSample* const s = StoredSample::made_within_room(*pool_);
    std::memset(s->data(), 0, type_.sample_size);
    const std::string& key = inst.hold.key();
    std::memcpy(s->data() + type_.key_offset, key.data(), key.size());
    inst.invalid_sample = add_entry(inst, s, false, timestamp, writer);
}

// Inline: a take unlinks every sample it hands over.
inline void ReaderHistory::unlink(Position p) noexcept {
    const Entry& e = queue_[p];
    Instance& inst = *e.instance;
    if (e.valid) {
        inst.valid_samples.erase_value(p);
        --valid_total_;
    } else {
        inst.invalid_sample = no_position;
    }
    if (e.state == NOT_READ_SAMPLE_STATE) --inst.unread;
    --inst.samples;
    --tally(inst, e.state);
    queue_.erase(p);
}

void ReaderHistory::erase(Position p) noexcept {
    StoredSample* const sample = queue_[p].sample;
    unlink(p);
    sample->release();
}

// An instance with no sample left and no writer is forgotten.
void ReaderHistory::purge_if_done(Instance& inst) noexcept {
    if (inst.samples != 0 || !inst.writers.empty()) return;
    drop_index(inst);
    by_slot_[inst.hold.slot()] = nullptr;
    instances_.erase(*instances_.find(inst.hold.key()));
}

// The list has room for the instance before its index grows, so that a
// failure leaves it as it was.
void ReaderHistory::grow_index(Instance& inst, size_t n) {
    const bool listed = inst.valid_samples.capacity() > positions_kept;
    if (!listed && grown_.size() == grown_.capacity()) grown_.reserve(std::max(size_t(4), 2 * grown_.size()));
    inst.valid_samples.reserve(n);
    if (listed || inst.valid_samples.capacity() <= positions_kept) return;
    grown_.push_back(&inst);
    if (!watched()) sweeper::watch(*this);
}

// A burst's index is not freed here, on a write's or a take's way, but by
// the sweeper once the lock is released.
void ReaderHistory::drop_index(Instance& inst) noexcept {
    if (inst.valid_samples.capacity() <= positions_kept) return;
    *std::find(grown_.begin(), grown_.end(), &inst) = grown_.back();
    grown_.pop_back();
    sweeper::free_later(inst.valid_samples.release());
}

// A burst's index of samples, taken back or not, is trimmed once the
// instance held at most a quarter of its room for a second: so bursts that
// come more often than that keep their room and allocate nothing. The
// selection is the take's under way, and none is under way now.
bool ReaderHistory::trim(sweeper::Unused& unused) noexcept {
    for (size_t i = 0; i < grown_.size();) {
        if (trim(grown_[i]->valid_samples, unused)) {
            ++i;
        } else {
            grown_[i] = grown_.back();
            grown_.pop_back();
        }
    }
    selection_.clear();
    trim(selection_, unused);
    return !grown_.empty() || selection_.capacity() > positions_kept;
}

template <class Positions>
bool ReaderHistory::trim(Positions& positions, sweeper::Unused& unused) noexcept {
    if (positions.capacity() <= positions_kept) return false;
    const size_t most = positions.most_held();
    if (most <= positions.capacity() / 4) {
        size_t room = positions_kept;  // twice what it held, at least
        while (room < 2 * most) room *= 2;
        try {
            unused.add(positions.move_to(room));
        } catch (const std::bad_alloc&) {
            // Tried again at the next look.
        }
    }
    return positions.capacity() > positions_kept;
}

const ReaderHistory::Selection& ReaderHistory::select(int32_t max, SampleStateMask sm, ViewStateMask vm,
                                                      InstanceStateMask im) {
    selection_.clear();
    const size_t most = max == LENGTH_UNLIMITED ? queue_.size() : std::min(size_t(max), queue_.size());
    if (selection_.capacity() < most) {
        selection_.reserve(most);
        if (selection_.capacity() > positions_kept && !watched()) sweeper::watch(*this);
    }
    for (Position p = queue_.begin(); p < queue_.end() && selection_.size() < most; ++p) {
        const Entry& e = queue_[p];
        if (!e.hole() && (e.state & sm) && (e.instance->view & vm) && (e.instance->state & im))
            selection_.push_back(p);
    }
    return selection_;
}

size_t ReaderHistory::tally_index(ViewStateKind view, InstanceStateKind state, SampleStateKind sample) noexcept {
    const size_t v = view == NEW_VIEW_STATE ? 0 : 1;
    const size_t i = state == ALIVE_INSTANCE_STATE ? 0 : state == NOT_ALIVE_DISPOSED_INSTANCE_STATE ? 1 : 2;
    const size_t s = sample == READ_SAMPLE_STATE ? 0 : 1;
    return (v * 3 + i) * 2 + s;
}

size_t& ReaderHistory::tally(const Instance& inst, SampleStateKind sample) noexcept {
    return tallies_[inst.tallies + (sample == READ_SAMPLE_STATE ? 0 : 1)];
}

// The instance's samples move to the tallies of its new states.
void ReaderHistory::set_states(Instance& inst, ViewStateKind view, InstanceStateKind state) noexcept {
    if (inst.view == view && inst.state == state) return;
    tally(inst, READ_SAMPLE_STATE) -= inst.samples - inst.unread;
    tally(inst, NOT_READ_SAMPLE_STATE) -= inst.unread;
    inst.view = view;
    inst.state = state;
    inst.tallies = tally_index(view, state, READ_SAMPLE_STATE);
    tally(inst, READ_SAMPLE_STATE) += inst.samples - inst.unread;
    tally(inst, NOT_READ_SAMPLE_STATE) += inst.unread;
}

bool ReaderHistory::any(SampleStateMask sm, ViewStateMask vm, InstanceStateMask im) const {
    static constexpr ViewStateKind views[] = {NEW_VIEW_STATE, NOT_NEW_VIEW_STATE};
    static constexpr InstanceStateKind states[] = {ALIVE_INSTANCE_STATE, NOT_ALIVE_DISPOSED_INSTANCE_STATE,
                                                   NOT_ALIVE_NO_WRITERS_INSTANCE_STATE};
    static constexpr SampleStateKind samples[] = {READ_SAMPLE_STATE, NOT_READ_SAMPLE_STATE};
    bool found = false;
    for (ViewStateKind v : views)
        for (InstanceStateKind i : states)
            for (SampleStateKind s : samples)
                found = found || ((v & vm) && (i & im) && (s & sm) && tallies_[tally_index(v, i, s)] > 0);
    assert(found == any_by_scan(sm, vm, im));
    return found;
}

bool ReaderHistory::any_by_scan(SampleStateMask sm, ViewStateMask vm, InstanceStateMask im) const noexcept {
    for (Position p = queue_.begin(); p < queue_.end(); ++p) {
        const Entry& e = queue_[p];
        if (!e.hole() && (e.state & sm) && (e.instance->view & vm) && (e.instance->state & im)) return true;
    }
    return false;
}

void ReaderHistory::copy_into(Position p, void* destination) const noexcept {
    std::memcpy(destination, queue_[p].sample->data(), type_.sample_size);
}

const void* ReaderHistory::lend_copy(Position p) noexcept {
    StoredSample* const copy = StoredSample::made_within_room(*pool_);
    std::memcpy(copy->data(), queue_[p].sample->data(), type_.sample_size);
    return copy->data();
}

void ReaderHistory::mark_read(const Selection& selection) noexcept {
    for (Position p : selection) {
        Entry& s = queue_[p];
        Instance& inst = *s.instance;
        if (s.state == NOT_READ_SAMPLE_STATE) {
            s.state = READ_SAMPLE_STATE;
            --inst.unread;
            --tally(inst, NOT_READ_SAMPLE_STATE);
            ++tally(inst, READ_SAMPLE_STATE);
        }
        set_states(inst, NOT_NEW_VIEW_STATE, inst.state);
    }
}

void ReaderHistory::remove(const Selection& selection) noexcept { remove(selection, false); }

void ReaderHistory::hand_over(const Selection& selection) noexcept { remove(selection, true); }

void ReaderHistory::remove(const Selection& selection, bool keep_references) noexcept {
    for (Position p : selection) {
        StoredSample* const sample = queue_[p].sample;
        Instance& inst = *queue_[p].instance;
        set_states(inst, NOT_NEW_VIEW_STATE, inst.state);
        unlink(p);
        if (!keep_references) sample->release();
        purge_if_done(inst);  // no later selected sample is of a purged instance
    }
}

void ReaderHistory::release_all(Queue& queue) noexcept {
    LetGo let_go;
    queue.for_each([&](Entry& e) { let_go.add(e.sample); });
    let_go.flush();
    queue.clear();
}

void ReaderHistory::clear() noexcept {
    if (dropped_.empty())
        dropped_.swap(queue_);
    else
        release_all(queue_);
    std::fill(by_slot_.begin(), by_slot_.end(), nullptr);  // its memory goes with the history, unlocked
    tallies_.fill(0);
    for (Instance* inst : grown_) dropped_blocks_.add(inst->valid_samples.release());
    grown_.clear();
    instances_.clear();
    drop_room();
    dropped_blocks_.add(selection_.release());
    sweeper::forget(*this);
    valid_total_ = 0;
}

// Usually with the engine lock released, after clear(): the pool is not
// touched here, and the samples are let go of without the lock, as are the
// blocks dropped.
ReaderHistory::~ReaderHistory() {
    if (watched()) {
        if (holding()) {
            sweeper::forget(*this);
        } else {
            Guard g;
            sweeper::forget(*this);
        }
    }
    release_all(queue_);
    release_all(dropped_);
}

InstanceHandle_t ReaderHistory::lookup(const std::string& key) const {
    const auto* entry = instances_.find(key);
    return entry == nullptr ? HANDLE_NIL : entry->second.hold.handle();
}

const std::string* ReaderHistory::key_of(const InstanceHandle_t& handle) const {
    const std::string* key = registry_->key_of(handle);
    const auto* entry = key ? instances_.find(*key) : nullptr;
    return entry == nullptr ? nullptr : &entry->first;
}

}  // namespace ZORVEX::engine
