/*
 * Implements the subscriber: creating, finding, listing and deleting its readers, plus its QoS,
 * listener, default reader QoS and access depth. Each operation checks and changes state under the
 * engine Guard. It collects listener calls, wait-set pokes and releases in a Deferred, and runs
 * that only after the guard is released. Removing readers is done in two phases. prepare_retire
 * and the reservations come first, while refusal is still possible. Then come retire and release,
 * which change things for good.
 */
#include "engine/entities/entity_operations.h"
#include "engine/entities/subscriber.h"

#include <algorithm>

#include "engine/concurrency/plan.h"
#include "engine/entities/participant.h"
#include "engine/entities/reader.h"
#include "engine/entities/statuses.h"
#include "engine/entities/topic.h"
#include "engine/matching/matching.h"
#include "engine/matching/qos_rules.h"

namespace ZORVEX::engine {

SubscriberImpl::SubscriberImpl(ParticipantImpl& participant, const SubscriberQos& qos,
                               HeldListener<SubscriberListener> listener, StatusMask mask)
    : participant_(participant), qos_(qos), listener_{std::move(listener), mask} {}

ReturnCode_t SubscriberImpl::enable() { return enable_below(*this, participant_); }

// The early return stops an already enabled subscriber from revisiting its readers. Enabling is
// staged in the plan rather than set directly, and with autoenable each reader joins the same
// plan.
void SubscriberImpl::enable_locked(Plan& plan) {
    if (enabled_) return;
    plan.raise_flag(enabled_);
    if (qos_.entity_factory.autoenable_created_entities)
        for (auto& r : readers_) r->enable_locked(plan);
}

DataReader* SubscriberImpl::create_datareader(TopicDescription* topic, const DataReaderQos& qos,
                                              DataReaderListener* listener, const StatusMask& mask) {
    // The share of the listener is taken before the lock.
    HeldListener<DataReaderListener> owned = hold(listener);
    Deferred after;
    std::shared_ptr<ReaderImpl> made;
    DataReader* created = nullptr;
    {
        Guard g;
        // A content-filtered topic is refused too: no filter is evaluated here.
        auto* t = dynamic_cast<TopicImpl*>(topic);
        // Only the DATAREADER_QOS_DEFAULT object itself, compared by address, selects this
        // subscriber's default reader QoS; an equal copy is used as given.
        const DataReaderQos& q = &qos == &DATAREADER_QOS_DEFAULT ? default_reader_qos_ : qos;
        // Null is returned for a deleted subscriber or topic, a topic that is not a TopicImpl, a
        // topic of another participant, or an inconsistent QoS.
        if (deleted_ || t == nullptr || t->deleted_ || &t->participant_ != &participant_ || !qos::consistent(q))
            return nullptr;
        // What the reader's history finds made for it, made first: a reader
        // whose construction throws would die under the lock.
        participant_.domain_.registry(t->name_);
        ReaderHistory::entry_chunks();
        created = add_child(readers_, made, autoenables(), after, *this, *t, q, std::move(owned), mask);
        // Each reader made counts as one more user of its topic.
        ++t->users_;
    }
    // Pokes and listener calls queued by the creation run here, with no lock held.
    after.run();
    return created;
}

ReturnCode_t SubscriberImpl::delete_datareader(DataReader*& reader) {
    if (reader == nullptr) return RETCODE_BAD_PARAMETER;
    Deferred after;
    {
        Guard g;
        if (deleted_) return RETCODE_ALREADY_DELETED;
        // Readers are matched by pointer, so a reader of another subscriber is not found and gives
        // PRECONDITION_NOT_MET.
        auto it = std::find_if(readers_.begin(), readers_.end(), [&](const auto& r) { return r.get() == reader; });
        // A reader with attached conditions or loaned samples still out is refused before anything
        // changes.
        if (it == readers_.end() || !(*it)->conditions_.empty() || (*it)->loans_out_ != 0)
            return RETCODE_PRECONDITION_NOT_MET;
        (*it)->prepare_retire(after);
        // Room for one release is reserved before the steps that cannot be undone.
        after.reserve(0, 1);
        if (!after.may_close([&](const CallGate& gate) { return &gate == &(*it)->callbacks_; }))
            return RETCODE_ILLEGAL_OPERATION;
        (*it)->retire(after);
        // The subscriber's reference passes into after, so erase removes only an empty pointer.
        after.release(std::move(*it));
        readers_.erase(it);
    }
    // The caller's pointer is cleared only on success.
    reader = nullptr;
    after.run();
    return RETCODE_OK;
}

// Only loans block a teardown; attached conditions, which delete_datareader refuses, are not
// checked.
bool SubscriberImpl::can_tear_down() const {
    return std::all_of(readers_.begin(), readers_.end(),
                       [](const auto& r) ZORVEX_REQUIRES(engine_lock) { return r->loans_out_ == 0; });
}

void SubscriberImpl::prepare_tear_down(Deferred& after) {
    for (auto& r : readers_) r->prepare_retire(after);
    // One release per reader is reserved, so tear_down needs no allocation.
    after.reserve(0, readers_.size());
}

void SubscriberImpl::tear_down(Deferred& after) noexcept {
    for (auto& r : readers_) {
        r->retire(after);
        after.release(std::move(r));
    }
    readers_.clear();
}

// Returns the first reader created whose topic has that exact name.
DataReader* SubscriberImpl::lookup_datareader(const std::string& topic_name) {
    Guard g;
    for (auto& r : readers_)
        if (r->topic_.name_ == topic_name) return r.get();
    return nullptr;
}

ReturnCode_t SubscriberImpl::get_datareaders(std::vector<DataReader*>& readers, const SampleStateMask& samples,
                                             const ViewStateMask& views, const InstanceStateMask& instances) {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    // On ALREADY_DELETED the caller's vector is left untouched. Otherwise it is replaced with the
    // readers whose history has a sample matching all three masks.
    readers.clear();
    for (auto& r : readers_)
        if (r->history_.any(samples, views, instances)) readers.push_back(r.get());
    return RETCODE_OK;
}

ReturnCode_t SubscriberImpl::notify_datareaders() {
    Deferred after;
    {
        Guard g;
        if (deleted_) return RETCODE_ALREADY_DELETED;
        // One call per reader is reserved. Only a reader whose DATA_AVAILABLE bit is set and whose
        // own listener takes it is called; subscriber and participant listeners are not consulted
        // here.
        after.reserve(readers_.size(), 0);
        for (auto& r : readers_) {
            if (!(r->status_changes_ & DATA_AVAILABLE_STATUS) || !r->listener_.takes(DATA_AVAILABLE_STATUS)) continue;
            tell_data_available(*r, r->listener_.held(), after);
        }
    }
    after.run();
    return RETCODE_OK;
}

ReturnCode_t SubscriberImpl::begin_access() {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    // The depth counts nested begin/end pairs; end_access refuses at zero, so it never goes
    // negative.
    ++access_depth_;
    return RETCODE_OK;
}

ReturnCode_t SubscriberImpl::end_access() {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    if (access_depth_ == 0) return RETCODE_PRECONDITION_NOT_MET;
    --access_depth_;
    return RETCODE_OK;
}

DomainParticipant* SubscriberImpl::get_participant() {
    Guard g;
    return deleted_ ? nullptr : &participant_;
}

// Runs the same two phases as delete_datareader for all readers at once. Any refusal comes before
// tear_down, so a refused call leaves every reader in place.
ReturnCode_t SubscriberImpl::delete_contained_entities() {
    Deferred after;
    {
        Guard g;
        if (deleted_) return RETCODE_ALREADY_DELETED;
        if (!can_tear_down()) return RETCODE_PRECONDITION_NOT_MET;
        prepare_tear_down(after);
        const auto closes = [this](const CallGate& gate) ZORVEX_REQUIRES(engine_lock) {
            return gate_of_any(readers_, gate);
        };
        if (!after.may_close(closes))
            return RETCODE_ILLEGAL_OPERATION;
        tear_down(after);
    }
    after.run();
    return RETCODE_OK;
}

ReturnCode_t SubscriberImpl::set_qos(const SubscriberQos& qos) {
    return change_qos(*this, qos, [this](Plan& plan) ZORVEX_REQUIRES(engine_lock) {
        // Each reader is rematched within the same plan as the QoS change.
        for (auto& r : readers_) rematch(*r, plan);  // partitions may have moved
    });
}

ReturnCode_t SubscriberImpl::get_qos(SubscriberQos& qos) {
    Guard g;
    qos = qos_;
    return RETCODE_OK;
}

ReturnCode_t SubscriberImpl::set_listener(SubscriberListener* listener, const StatusMask& mask) {
    return install_listener(*this, listener_, listener, mask);
}

SubscriberListener* SubscriberImpl::get_listener() {
    return listener_.lend();
}

ReturnCode_t SubscriberImpl::set_default_datareader_qos(const DataReaderQos& qos) {
    return set_default_qos(&default_reader_qos_, qos, DATAREADER_QOS_DEFAULT);
}

ReturnCode_t SubscriberImpl::get_default_datareader_qos(DataReaderQos& qos) {
    Guard g;
    qos = default_reader_qos_;
    return RETCODE_OK;
}

}  // namespace ZORVEX::engine
