/*
 * Carries out a publisher's operations on its datawriters. Creation and deletion follow the
 * participant's order: under the engine lock, check deleted_, reserve in a Deferred or Plan, ask
 * may_close for the gates that would close, then change state, with removed writers destroyed in
 * after.run() outside the lock. Suspension and coherent changes are only counted and never hold
 * samples back; set_qos rematches every writer.
 */
#include "engine/entities/entity_operations.h"
#include "engine/entities/publisher.h"

#include <algorithm>

#include "engine/concurrency/plan.h"
#include "engine/entities/participant.h"
#include "engine/entities/topic.h"
#include "engine/entities/writer.h"
#include "engine/history/reader_history.h"
#include "engine/history/stored_sample.h"
#include "engine/matching/matching.h"
#include "engine/matching/qos_rules.h"

namespace ZORVEX::engine {

// default_writer_qos_ starts value-initialised, not from any caller's QoS.
PublisherImpl::PublisherImpl(ParticipantImpl& participant, const PublisherQos& qos,
                             HeldListener<PublisherListener> listener, StatusMask mask)
    : participant_(participant), qos_(qos), listener_{std::move(listener), mask},
      default_writer_qos_() {}

ReturnCode_t PublisherImpl::enable() { return enable_below(*this, participant_); }

// Returns at once when already enabled; writers are enabled too only under this publisher's
// autoenable_created_entities.
void PublisherImpl::enable_locked(Plan& plan) {
    if (enabled_) return;
    plan.raise_flag(enabled_);
    if (qos_.entity_factory.autoenable_created_entities)
        for (auto& w : writers_) w->enable_locked(plan);
}

// The topic must be a TopicImpl, as dynamic_cast yields null for any other Topic, belonging to the
// same participant and not deleted. On success the topic's users_ is raised, which blocks its
// final delete_topic.
DataWriter* PublisherImpl::create_datawriter(Topic* topic, const DataWriterQos& qos, DataWriterListener* listener,
                                             const StatusMask& mask) {
    HeldListener<DataWriterListener> owned = hold(listener);
    Deferred after;
    std::shared_ptr<WriterImpl> made;
    DataWriter* created = nullptr;
    {
        Guard g;
        auto* t = dynamic_cast<TopicImpl*>(topic);
        // DATAWRITER_QOS_DEFAULT, recognised by address, stands for this publisher's default
        // writer QoS.
        const DataWriterQos& q = &qos == &DATAWRITER_QOS_DEFAULT ? default_writer_qos_ : qos;
        if (deleted_ || t == nullptr || t->deleted_ || &t->participant_ != &participant_ || !qos::consistent(q))
            return nullptr;
        // What the writer's members find made for them, made first: a
        // writer whose construction throws would die under the lock.
        participant_.domain_.registry(t->name_);
        sample_pool(StoredSample::block_size(t->type_.sample_size));
        ReaderHistory::entry_chunks();
        created = add_child(writers_, made, autoenables(), after, *this, *t, q, std::move(owned), mask);
        ++t->users_;
    }
    after.run();
    return created;
}

// The writer's retirement is prepared into the Plan and a release reserved before may_close is
// asked, so a refusal changes nothing; after commit, retire and release cannot fail and the writer
// dies in after.run().
ReturnCode_t PublisherImpl::delete_datawriter(DataWriter*& writer) {
    if (writer == nullptr) return RETCODE_BAD_PARAMETER;
    Deferred after;
    {
        Guard g;
        if (deleted_) return RETCODE_ALREADY_DELETED;
        auto it = std::find_if(writers_.begin(), writers_.end(), [&](const auto& w) { return w.get() == writer; });
        if (it == writers_.end()) return RETCODE_PRECONDITION_NOT_MET;
        Plan plan(after);
        (*it)->prepare_retire(plan);
        after.reserve(0, 1);
        if (!after.may_close([&](const CallGate& gate) { return &gate == &(*it)->callbacks_; }))
            return RETCODE_ILLEGAL_OPERATION;
        plan.commit();
        (*it)->retire(after);
        after.release(std::move(*it));
        writers_.erase(it);
    }
    writer = nullptr;
    after.run();
    return RETCODE_OK;
}

// Reserves, per writer, its retirement through the Plan and one release in `after`, which
// tear_down then uses.
void PublisherImpl::prepare_tear_down(Plan& plan) {
    for (auto& w : writers_) w->prepare_retire(plan);
    plan.after().reserve(0, writers_.size());
}

void PublisherImpl::tear_down(Deferred& after) noexcept {
    for (auto& w : writers_) {
        w->retire(after);
        after.release(std::move(w));
    }
    writers_.clear();
}

// Returns the first writer whose topic has that name, or nullptr.
DataWriter* PublisherImpl::lookup_datawriter(const std::string& topic_name) {
    Guard g;
    for (auto& w : writers_)
        if (w->topic_.name_ == topic_name) return w.get();
    return nullptr;
}

// Delivery is immediate: suspension and coherent sets are kept as states the
// caller must balance, without holding samples back.
ReturnCode_t PublisherImpl::suspend_publications() {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    suspended_ = true;
    return RETCODE_OK;
}

// suspended_ is a flag, not a count: two suspends are undone by one resume, and a resume without
// suspension is refused.
ReturnCode_t PublisherImpl::resume_publications() {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    if (!suspended_) return RETCODE_PRECONDITION_NOT_MET;
    suspended_ = false;
    return RETCODE_OK;
}

ReturnCode_t PublisherImpl::begin_coherent_changes() {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    ++coherent_depth_;
    return RETCODE_OK;
}

// coherent_depth_ nests: after two begins, two ends are accepted and a third is refused with
// PRECONDITION_NOT_MET.
ReturnCode_t PublisherImpl::end_coherent_changes() {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    if (coherent_depth_ == 0) return RETCODE_PRECONDITION_NOT_MET;
    --coherent_depth_;
    return RETCODE_OK;
}

// Readers hold every sample once write returns: nothing is left to await.
ReturnCode_t PublisherImpl::wait_for_acknowledgments(const Duration_t&) {
    Guard g;
    return deleted_ ? RETCODE_ALREADY_DELETED : RETCODE_OK;
}

// nullptr once this publisher is deleted.
DomainParticipant* PublisherImpl::get_participant() {
    Guard g;
    return deleted_ ? nullptr : &participant_;
}

// Deletes every writer but not the publisher; gate_of_any over writers_ names the gates the
// tear-down would close, and any refusal leaves everything as it was.
ReturnCode_t PublisherImpl::delete_contained_entities() {
    Deferred after;
    {
        Guard g;
        if (deleted_) return RETCODE_ALREADY_DELETED;
        Plan plan(after);
        prepare_tear_down(plan);
        const auto closes = [this](const CallGate& gate) ZORVEX_REQUIRES(engine_lock) {
            return gate_of_any(writers_, gate);
        };
        if (!after.may_close(closes))
            return RETCODE_ILLEGAL_OPERATION;
        plan.commit();
        tear_down(after);
    }
    after.run();
    return RETCODE_OK;
}

ReturnCode_t PublisherImpl::set_qos(const PublisherQos& qos) {
    return change_qos(*this, qos, [this](Plan& plan) ZORVEX_REQUIRES(engine_lock) {
        // Each writer is rematched through the Plan that change_qos passes in.
        for (auto& w : writers_) rematch(*w, plan);  // partitions may have moved
    });
}

ReturnCode_t PublisherImpl::get_qos(PublisherQos& qos) {
    Guard g;
    qos = qos_;
    return RETCODE_OK;
}

ReturnCode_t PublisherImpl::set_listener(PublisherListener* listener, const StatusMask& mask) {
    return install_listener(*this, listener_, listener, mask);
}

PublisherListener* PublisherImpl::get_listener() {
    return listener_.lend();
}

ReturnCode_t PublisherImpl::set_default_datawriter_qos(const DataWriterQos& qos) {
    return set_default_qos(&default_writer_qos_, qos, DATAWRITER_QOS_DEFAULT);
}

ReturnCode_t PublisherImpl::get_default_datawriter_qos(DataWriterQos& qos) {
    Guard g;
    qos = default_writer_qos_;
    return RETCODE_OK;
}

}  // namespace ZORVEX::engine
