/*
 * Implements a data writer: writing, disposing and unregistering instances, the durable history
 * kept for readers that match later, retirement before deletion, and status getters. Each change
 * goes through publish: it takes the engine lock, may wait for room in a matched reliable reader,
 * resolves or registers the instance, stores the sample once in the topic's pool and may keep it
 * durably. Every step that can fail or allocate (prepare_delivery, room, reserved deferred calls)
 * comes before the noexcept deliver, and queued calls run after the lock is released. Replay to a
 * new reader and retirement follow the same prepare-then-noexcept pattern: durable_samples,
 * prepare_replay and replay_to, or prepare_retire and then retire.
 */
#include "engine/entities/entity_operations.h"
#include "engine/entities/writer.h"

#include <algorithm>
#include <cstring>

#include "common/clock.h"
#include "common/durations.h"
#include "engine/concurrency/plan.h"
#include "engine/entities/participant.h"
#include "engine/entities/publisher.h"
#include "engine/entities/reader.h"
#include "engine/entities/statuses.h"
#include "engine/entities/topic.h"
#include "engine/matching/builtin_data.h"
#include "engine/matching/matching.h"
#include "engine/matching/qos_rules.h"

namespace ZORVEX::engine {

// The registry is looked up by topic name in the participant's domain. Sample blocks are sized
// from the type's sample_size, so every write takes a block of one fixed size.
WriterImpl::WriterImpl(PublisherImpl& publisher, TopicImpl& topic, const DataWriterQos& qos,
                       HeldListener<DataWriterListener> listener, StatusMask mask)
    : publisher_(publisher),
      topic_(topic),
      registry_(publisher.participant_.domain_.registry(topic.name_)),
      qos_(qos),
      listener_{std::move(listener), mask},
      pool_(sample_pool(StoredSample::block_size(topic.type_.sample_size))),
      entry_chunks_(ReaderHistory::entry_chunks()) {}

ReturnCode_t WriterImpl::enable() { return enable_below(*this, publisher_); }

void WriterImpl::enable_locked(Plan& plan) {
    // Enabling twice does nothing. Otherwise the flag is raised through the plan and the writer is
    // matched against readers.
    if (enabled_) return;
    plan.raise_flag(enabled_);
    rematch(*this, plan);
}

// The writer's own instance of the key holds its slot; the registry knows
// it should another writer or a reader hold the key.
uint32_t WriterImpl::slot_of(const std::string& key) const {
    const auto* entry = instances_.find(key);
    return entry != nullptr ? entry->second.hold.slot() : registry_.slot_of(key);
}

const std::string& WriterImpl::key_of(const void* data) {
    // The key is the key_size bytes starting at key_offset in the sample. For example, with offset
    // 4 and size 8, bytes 4 through 11 are copied.
    const char* key = static_cast<const char*>(data) + topic_.type_.key_offset;
    // key_size is fixed by the type, so after the first call the sizes always agree and the bytes
    // are copied in place.
    if (key_.size() == topic_.type_.key_size)
        std::memcpy(key_.data(), key, key_.size());
    else
        key_.assign(key, topic_.type_.key_size);  // the first time only
    return key_;
}

WriterImpl::Instances::value_type* WriterImpl::resolve(const std::string* key, const InstanceHandle_t& handle,
                                                     bool register_new, ReturnCode_t& rc) {
    // A valid handle is mapped to a key through the registry and must be one of this writer's
    // instances. It never registers anything, and a sample whose key differs from the handle's key
    // is refused.
    if (handle.valid != 0) {
        const std::string* named = registry_.key_of(handle);
        auto* entry = named ? instances_.find(*named) : nullptr;
        if (entry == nullptr) {
            rc = RETCODE_BAD_PARAMETER;
        } else if (key != nullptr && *key != entry->first) {
            rc = RETCODE_PRECONDITION_NOT_MET;
            entry = nullptr;
        }
        return entry;
    }
    // A dispose or unregister with null data and a nil handle names no instance.
    if (key == nullptr) {
        rc = RETCODE_BAD_PARAMETER;
        return nullptr;
    }
    auto* entry = instances_.find(*key);
    if (entry == nullptr) {
        const int32_t max = qos_.resource_limits.max_instances;
        // An unknown key is refused for an unregister (PRECONDITION_NOT_MET), or when
        // max_instances is reached (OUT_OF_RESOURCES). For example, with max_instances 2 and two
        // instances registered, a write of a third key fails.
        if (!register_new || (max != LENGTH_UNLIMITED && instances_.size() >= size_t(max))) {
            rc = register_new ? RETCODE_OUT_OF_RESOURCES : RETCODE_PRECONDITION_NOT_MET;
            return nullptr;
        }
        // On success rc is left as the caller set it. Callers judge success by the returned
        // pointer.
        InstanceRegistry::Hold hold = registry_.hold(*key);
        entry = instances_.try_emplace(*key, Instance{{}, std::move(hold)}).first;
    }
    return entry;
}

namespace {

// A writer counted in room_waiters() while it waits, so that readers that
// free room know to wake it.
struct WaitingForRoom {
    // The count rises for the waiter's lifetime and drops in the destructor, on every exit
    // including a throw. Copying is deleted so each increment has exactly one decrement.
    WaitingForRoom() ZORVEX_REQUIRES(engine_lock) { ++room_waiters(); }
    ~WaitingForRoom() ZORVEX_REQUIRES(engine_lock) { --room_waiters(); }
    WaitingForRoom(const WaitingForRoom&) = delete;
    WaitingForRoom& operator=(const WaitingForRoom&) = delete;
};

}  // namespace

// The write's slot is found once here, for every reader to find its
// instance by.
bool WriterImpl::held_back(const void* data, const Time_t& timestamp) {
    // key_of leaves the key in key_, which publish later uses for a write.
    const std::string& key = key_of(data);
    const InstanceChange write{InstanceChange::write, key, slot_of(key), nullptr, timestamp, handle_,
                               qos_.ownership_strength.value};
    // With no matched readers, nothing holds the write back.
    return std::any_of(matched_.begin(), matched_.end(),
                       [&](const ReaderImpl* r) ZORVEX_REQUIRES(engine_lock) { return r->holds_back(write); });
}

// A reliable reader with no room holds the writer back, up to the
// max_blocking_time of its reliability QoS. While it waits, `keep` holds the
// writer, which another thread may delete meanwhile.
bool WriterImpl::wait_for_room(Guard& guard, const void* data, const Time_t& timestamp,
                               std::shared_ptr<WriterImpl>& keep) {
    // When no reader holds the write back, it returns at once and never counts as a waiter.
    if (!held_back(data, timestamp)) return true;
    // A deadline with no value makes the loop below wait without a time limit.
    const auto deadline = durations::deadline_after(qos_.reliability.max_blocking_time);
    bool timed_out = false;
    const WaitingForRoom waiting;
    for (;;) {
        // The writer is pinned by a shared_ptr before the lock is first released. This requires
        // that a shared_ptr already owns the writer.
        if (!keep) keep = shared_from_this();
        if (!deadline)
            room_freed().wait(guard.lock());
        else
            timed_out = room_freed().wait_until(guard.lock(), *deadline) == std::cv_status::timeout;
        // Once deleted, the writer's topic may be gone with it. Otherwise
        // the key is made again: another write may have used key_ while the
        // lock was free, and the caller goes on with key_.
        if (deleted_ || !held_back(data, timestamp)) return true;
        // Timeout is checked only after the recheck, so room freed right at the deadline still
        // lets the write proceed.
        if (timed_out) return false;
    }
}

ReturnCode_t WriterImpl::keep_in_history(Instance& inst, const SampleRef& sample, const Time_t& timestamp,
                                         bool& kept) {
    kept = false;
    // Below TRANSIENT_LOCAL nothing is kept; the result is OK with kept false.
    if (qos_.durability.kind < TRANSIENT_LOCAL_DURABILITY_QOS) return RETCODE_OK;
    const auto& limits = qos_.resource_limits;
    // Only KEEP_ALL can refuse here; KEEP_LAST always appends and is trimmed later. For example,
    // with KEEP_ALL and max_samples_per_instance 3, a fourth sample for an instance fails.
    if (qos_.history.kind == KEEP_ALL_HISTORY_QOS &&
        ((limits.max_samples_per_instance != LENGTH_UNLIMITED &&
          inst.history.size() >= size_t(limits.max_samples_per_instance)) ||
         (limits.max_samples != LENGTH_UNLIMITED && history_samples_ >= size_t(limits.max_samples)))) {
        return RETCODE_OUT_OF_RESOURCES;  // nothing will ever free a durable KEEP_ALL history
    }
    // Sequence numbers run across all instances, which lets durable_samples put every instance's
    // samples into one write order.
    inst.history.push_back(DurableSample{next_sequence_, sample.shared(), timestamp});
    ++next_sequence_;
    ++history_samples_;
    kept = true;
    return RETCODE_OK;
}

void WriterImpl::unkeep(Instance& inst) noexcept {
    // This undoes exactly one keep_in_history, so it is valid only right after a call that set
    // kept to true.
    inst.history.pop_back();
    --next_sequence_;
    --history_samples_;
}

void WriterImpl::trim_history(Instance& inst) noexcept {
    // One pop is enough because each write adds one sample. For example, with depth 2, the third
    // push leaves size 3 and the oldest sample is dropped.
    if (qos_.history.kind != KEEP_LAST_HISTORY_QOS || inst.history.size() <= size_t(qos_.history.depth)) return;
    inst.history.pop_front();
    --history_samples_;
}

void WriterImpl::forget_history(Instance& inst) noexcept {
    // The count is taken before clear, which also frees the deque.
    history_samples_ -= inst.history.size();
    inst.history.clear();
}

void WriterImpl::prepare_delivery(const InstanceChange* changes, size_t count, Deferred& after) {
    // Reserving here lets the noexcept deliver append to delivered_ without allocating.
    if (delivered_.capacity() < matched_.size()) delivered_.reserve(matched_.size());
    size_t calls = 0;
    for (ReaderImpl* r : matched_) {
        for (size_t i = 0; i < count; ++i) r->prepare_receive(changes[i]);
        // Deferred calls are reserved up front so that delivery can queue them without allocating.
        // For example, 3 readers, 2 changes and 1 call per change reserve 6.
        calls += count * calls_per_change(*r);
    }
    after.reserve(calls, 0);
}

void WriterImpl::deliver(const InstanceChange& change, Deferred& after) noexcept {
    // Only readers whose receive reports a change are told that data arrived, and all of them are
    // told in one call.
    delivered_.clear();
    for (ReaderImpl* r : matched_)
        if (r->receive(change, after)) delivered_.push_back(r);
    data_arrived(delivered_.data(), delivered_.data() + delivered_.size(), after);
}

namespace {

// Drops the room prepared in these readers once the operation is over,
// whether it succeeded or threw.
struct RoomIn {
    const std::vector<ReaderImpl*>& readers;
    // This reads matched_ when the guard is destroyed, so room is dropped on every exit from
    // publish after the guard is made.
    ~RoomIn() ZORVEX_REQUIRES(engine_lock) {
        for (ReaderImpl* r : readers) r->history_.drop_room();
    }
};

}  // namespace

// Whatever may fail comes first: the instance a failed call registered and
// the sample it kept go again, and the engine is as it was.
ReturnCode_t WriterImpl::publish(InstanceChange::Kind kind, const void* data, const InstanceHandle_t& handle,
                                 const Time_t& timestamp) {
    // The timestamp is checked before the lock is taken.
    if (!durations::valid(timestamp)) return RETCODE_BAD_PARAMETER;
    std::shared_ptr<WriterImpl> keep;  // released last, with the lock free
    // after outlives the guarded block, so its queued calls run with the engine lock released.
    Deferred after;
    ReturnCode_t rc = RETCODE_OK;
    {
        Guard g;
        if (deleted_) return RETCODE_ALREADY_DELETED;
        if (!enabled_) return RETCODE_NOT_ENABLED;
        // Only a write needs data. A dispose or unregister may name its instance by handle alone.
        if (kind == InstanceChange::write && data == nullptr) return RETCODE_BAD_PARAMETER;
        if (kind == InstanceChange::write) {
            // The lock may be released while waiting, so deletion is checked again afterwards.
            if (!wait_for_room(g, data, timestamp, keep)) return RETCODE_TIMEOUT;
            if (deleted_) return RETCODE_ALREADY_DELETED;
        }
        // A write's key is in key_ already.
        const std::string* sample_key = data == nullptr ? nullptr : kind == InstanceChange::write ? &key_ : &key_of(data);
        // If the instance count grows, resolve registered the instance just now, and every failure
        // path below erases it.
        const size_t registered = instances_.size();
        // Only an unregister refuses to register a new instance.
        auto* const entry = resolve(sample_key, handle, kind != InstanceChange::unregister, rc);
        if (entry == nullptr) return rc;
        const std::string* key = &entry->first;
        Instance& inst = entry->second;
        const uint32_t slot = inst.hold.slot();
        const bool registered_now = instances_.size() > registered;
        const int32_t strength = qos_.ownership_strength.value;
        // An unregistration that disposes delivers both changes.
        const bool disposing = kind == InstanceChange::unregister && qos_.writer_data_lifecycle.autodispose_unregistered_instances;
        // A write stores its sample once, for every reader that keeps it; the
        // writer holds a reference for the length of the write.
        SampleRef stored;
        pool_.note_time(timestamp.sec);
        entry_chunks_.note_time(timestamp.sec);
        if (kind == InstanceChange::write) {
            try {
                // If the pool cannot supply a block, the new registration is undone before the
                // exception propagates.
                stored = SampleRef(StoredSample::take_made(pool_));
            } catch (...) {
                if (registered_now) instances_.erase(*entry);
                throw;
            }
            std::memcpy(stored->data(), data, topic_.type_.sample_size);
        }
        // Both changes are always built, and count decides how many are used. For example, an
        // autodisposing unregister sends a dispose and then an unregister (count 2); any other
        // call sends only changes[0].
        const InstanceChange changes[] = {
            InstanceChange{disposing ? InstanceChange::dispose : kind, *key, slot, stored.get(), timestamp, handle_,
                           strength},
            InstanceChange{InstanceChange::unregister, *key, slot, nullptr, timestamp, handle_, strength}};
        const size_t count = disposing ? 2 : 1;
        const RoomIn room{matched_};
        bool kept = false;
        try {
            if (kind == InstanceChange::write) {
                rc = keep_in_history(inst, stored, timestamp, kept);
                // A refused keep kept nothing, so only the registration is undone.
                if (rc != RETCODE_OK) {
                    if (registered_now) instances_.erase(*entry);
                    return rc;
                }
            }
            prepare_delivery(changes, count, after);
        } catch (...) {
            // Undo runs in the reverse order of the steps: the kept sample first, then the
            // registration.
            if (kept) unkeep(inst);
            if (registered_now) instances_.erase(*entry);
            throw;
        }
        // Nothing below can fail, so a KEEP_LAST history loses its oldest sample only once the
        // write is certain.
        if (kept) trim_history(inst);
        // A dispose empties the durable history, so readers that match later get no replay of the
        // instance.
        if (kind == InstanceChange::dispose) forget_history(inst);
        for (size_t i = 0; i < count; ++i) deliver(changes[i], after);
        if (kind == InstanceChange::unregister) {
            // Once erased, a later write of the same key registers the instance anew through
            // resolve.
            forget_history(inst);
            instances_.erase(*entry);
        }
        pool_.trim();
    }
    after.run();
    return rc;
}

// A write without a source timestamp is stamped with clock_now.
ReturnCode_t WriterImpl::write(const void* data, const InstanceHandle_t& handle) {
    return publish(InstanceChange::write, data, handle, clock_now());
}
ReturnCode_t WriterImpl::write_w_timestamp(const void* data, const InstanceHandle_t& handle,
                                           const Time_t& source_timestamp) {
    return publish(InstanceChange::write, data, handle, source_timestamp);
}
ReturnCode_t WriterImpl::dispose(const void* data, const InstanceHandle_t& handle) {
    return publish(InstanceChange::dispose, data, handle, clock_now());
}
ReturnCode_t WriterImpl::dispose_w_timestamp(const void* data, const InstanceHandle_t& handle,
                                             const Time_t& source_timestamp) {
    return publish(InstanceChange::dispose, data, handle, source_timestamp);
}
ReturnCode_t WriterImpl::unregister_instance(const void* data, const InstanceHandle_t& handle) {
    return publish(InstanceChange::unregister, data, handle, clock_now());
}
ReturnCode_t WriterImpl::unregister_instance_w_timestamp(const void* data, const InstanceHandle_t& handle,
                                                         const Time_t& source_timestamp) {
    return publish(InstanceChange::unregister, data, handle, source_timestamp);
}

InstanceHandle_t WriterImpl::register_instance(const void* instance_data) {
    return register_instance_w_timestamp(instance_data, clock_now());
}

InstanceHandle_t WriterImpl::register_instance_w_timestamp(const void* instance_data, const Time_t& timestamp) {
    Guard g;
    // Every failure returns HANDLE_NIL, including a disabled writer or an invalid timestamp; no
    // return code is reported.
    if (deleted_ || !enabled_ || instance_data == nullptr || !durations::valid(timestamp)) return HANDLE_NIL;
    ReturnCode_t rc;
    // An existing instance returns its handle; otherwise one is registered, unless max_instances
    // is reached.
    const auto* entry = resolve(&key_of(instance_data), HANDLE_NIL, true, rc);
    return entry != nullptr ? entry->second.hold.handle() : HANDLE_NIL;
}

InstanceHandle_t WriterImpl::lookup_instance(const void* instance_data) {
    Guard g;
    // Lookup never registers and is not refused on a disabled writer.
    if (deleted_ || instance_data == nullptr) return HANDLE_NIL;
    const auto* entry = instances_.find(key_of(instance_data));
    return entry == nullptr ? HANDLE_NIL : entry->second.hold.handle();
}

ReturnCode_t WriterImpl::get_key_value(void* key_holder, const InstanceHandle_t& handle) {
    if (key_holder == nullptr) return RETCODE_BAD_PARAMETER;
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    const std::string* key = registry_.key_of(handle);
    // The handle must name a key this writer has registered. Only the key bytes at key_offset in
    // key_holder are overwritten.
    if (key == nullptr || instances_.find(*key) == nullptr) return RETCODE_BAD_PARAMETER;
    std::memcpy(static_cast<char*>(key_holder) + topic_.type_.key_offset, key->data(), key->size());
    return RETCODE_OK;
}

WriterImpl::Replay WriterImpl::durable_samples() const {
    Replay kept;
    // The pairs point into instances_ and their histories, so they stay valid only while neither
    // changes under the lock.
    for (const auto& [key, inst] : instances_)
        if (const auto* all = inst.history.all())
            for (const DurableSample& k : *all) kept.emplace_back(&inst.hold, &k);
    // Sorting by sequence gives write order across instances. For example, A at 0 and 2 with B at
    // 1 replays A0, B1, A2.
    std::sort(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.second->sequence < b.second->sequence; });
    return kept;
}

namespace {
InstanceChange replayed(const InstanceRegistry::Hold& instance, const WriterImpl::DurableSample& k,
                        const WriterImpl& w) ZORVEX_REQUIRES(engine_lock) {
    // The sample keeps its stored source timestamp, but carries the writer's current ownership
    // strength.
    return InstanceChange{InstanceChange::write, instance.key(), instance.slot(), k.sample.get(),
                          k.source_timestamp, w.handle_, w.qos_.ownership_strength.value};
}
}  // namespace

void WriterImpl::prepare_replay(ReaderImpl& reader, const Replay& replay, Plan& plan) {
    // An empty replay needs no room in the reader and no deferred calls.
    if (replay.empty()) return;
    plan.room_in(reader);
    for (const auto& [instance, k] : replay) reader.prepare_receive(replayed(*instance, *k, *this));
    plan.after().reserve(replay.size() * calls_per_change(reader), 0);
}

void WriterImpl::replay_to(ReaderImpl& reader, const Replay& replay, Deferred& after) noexcept {
    bool changed = false;
    // changed comes after the call, so short-circuiting never skips a receive.
    for (const auto& [instance, k] : replay) changed = reader.receive(replayed(*instance, *k, *this), after) || changed;
    // The reader is told once, and only if some replayed sample changed it.
    if (changed) data_arrived({&reader}, after);
}

// Each matched reader needs room for the first change of each instance: an
// unregistration that follows a disposal finds the instance disposed and
// adds no sample, and once every instance is unregistered, unmatching adds
// none either.
void WriterImpl::prepare_retire(Plan& plan) {
    const bool disposing = qos_.writer_data_lifecycle.autodispose_unregistered_instances;
    delivered_.reserve(matched_.size());
    size_t calls = 0;
    for (ReaderImpl* r : matched_) {
        plan.room_in(*r);
        for (const auto& [key, inst] : instances_)
            r->prepare_receive(InstanceChange{disposing ? InstanceChange::dispose : InstanceChange::unregister, key,
                                              inst.hold.slot(), nullptr, Time_t{}, handle_,
                                              qos_.ownership_strength.value});
        // For example, 4 instances, autodispose and 1 call per change reserve 8 calls for each
        // reader.
        calls += instances_.size() * (disposing ? 2 : 1) * calls_per_change(*r);
    }
    plan.after().reserve(calls, 0);
    // Room for unmatching is reserved too, since retire unmatches after unregistering.
    prepare_unmatch_all(*this, plan.after());
}

void WriterImpl::retire(Deferred& after) noexcept {
    // A publish blocked in wait_for_room sees this once it takes the lock again and returns
    // RETCODE_ALREADY_DELETED.
    deleted_ = true;
    // One timestamp is used for every change of the retirement.
    const Time_t now = clock_now();
    for (const auto& [key, inst] : instances_) {
        if (qos_.writer_data_lifecycle.autodispose_unregistered_instances)
            deliver(InstanceChange{InstanceChange::dispose, key, inst.hold.slot(), nullptr, now, handle_,
                                   qos_.ownership_strength.value},
                    after);
        deliver(InstanceChange{InstanceChange::unregister, key, inst.hold.slot(), nullptr, now, handle_,
                               qos_.ownership_strength.value},
                after);
    }
    instances_.clear();
    // The histories went with instances_, so their count restarts at zero.
    history_samples_ = 0;
    unmatch_all(*this, after);
    // The topic loses this writer as one of its users.
    --topic_.users_;
    after.poke();
}

ReturnCode_t WriterImpl::wait_for_acknowledgments(const Duration_t&) {
    Guard g;
    // The duration is ignored: no wait ever happens.
    return deleted_ ? RETCODE_ALREADY_DELETED : RETCODE_OK;  // delivery is synchronous
}

ReturnCode_t WriterImpl::get_liveliness_lost_status(LivelinessLostStatus& status) {
    Guard g;
    read_status(*this, LIVELINESS_LOST_STATUS, liveliness_lost_status_, status);
    return RETCODE_OK;
}

ReturnCode_t WriterImpl::get_offered_deadline_missed_status(OfferedDeadlineMissedStatus& status) {
    Guard g;
    read_status(*this, OFFERED_DEADLINE_MISSED_STATUS, deadline_missed_status_, status);
    return RETCODE_OK;
}

ReturnCode_t WriterImpl::get_offered_incompatible_qos_status(OfferedIncompatibleQosStatus& status) {
    Guard g;
    read_status(*this, OFFERED_INCOMPATIBLE_QOS_STATUS, incompatible_status_, status);
    return RETCODE_OK;
}

ReturnCode_t WriterImpl::get_publication_matched_status(PublicationMatchedStatus& status) {
    Guard g;
    read_status(*this, PUBLICATION_MATCHED_STATUS, matched_status_, status);
    return RETCODE_OK;
}

ReturnCode_t WriterImpl::assert_liveliness() {
    Guard g;
    // Asserting checks only the writer's state; it records nothing.
    return deleted_ ? RETCODE_ALREADY_DELETED : enabled_ ? RETCODE_OK : RETCODE_NOT_ENABLED;
}

Topic* WriterImpl::get_topic() {
    Guard g;
    // A deleted writer reports no topic, since the topic may be gone.
    return deleted_ ? nullptr : &topic_;
}

Publisher* WriterImpl::get_publisher() {
    Guard g;
    return deleted_ ? nullptr : &publisher_;
}

ReturnCode_t WriterImpl::get_matched_subscription_data(SubscriptionBuiltinTopicData& data, const InstanceHandle_t& handle) {
    return matched_endpoint_data(*this, data, handle);
}

ReturnCode_t WriterImpl::get_matched_subscriptions(std::vector<InstanceHandle_t>& handles) {
    return matched_endpoint_handles(*this, handles);
}

ReturnCode_t WriterImpl::set_qos(const DataWriterQos& qos) {
    return change_qos(*this, qos, [this](Plan& plan) ZORVEX_REQUIRES(engine_lock) {
        // A writer that is not enabled has no matches to redo.
        if (enabled_) rematch(*this, plan);
        room_was_freed();  // under a new strength, a writer held back may write what readers discard
    });
}

ReturnCode_t WriterImpl::get_qos(DataWriterQos& qos) {
    Guard g;
    qos = qos_;
    return RETCODE_OK;
}

ReturnCode_t WriterImpl::set_listener(DataWriterListener* listener, const StatusMask& mask) {
    return install_listener(*this, listener_, listener, mask);
}

DataWriterListener* WriterImpl::get_listener() {
    return listener_.lend();
}

}  // namespace ZORVEX::engine
