/*
 * Creates, deletes and looks up participants under the engine lock, grouping them into Domain
 * records keyed by domain id. Creation reserves every container before the participant is made, so
 * the pushes that follow cannot throw, and erases a domain it added itself should construction
 * fail. Deletion detaches the participant and hands it to a Deferred, so it dies unlocked;
 * removing the last one also stops the sweeper thread and frees kept sample blocks. Default and
 * factory QoS are copied in and out under the lock.
 */
#include "engine/entities/factory.h"

#include <algorithm>

#include "engine/concurrency/lock.h"
#include "engine/concurrency/plan.h"
#include "engine/entities/entity_operations.h"
#include "engine/entities/participant.h"
#include "engine/history/pool_sweeper.h"
#include "engine/history/stored_sample.h"
#include "engine/matching/qos_rules.h"

namespace ZORVEX {

DomainParticipantFactory* DomainParticipantFactory::get_instance() {
    // Never destroyed, so entities left at exit stay reachable and nothing
    // runs against a dead factory during static destruction.
    static engine::FactoryImpl* factory = new engine::FactoryImpl;
    return factory;
}

namespace engine {

// operator[] makes an empty registry the first time a topic name is used.
InstanceRegistry& Domain::registry(const std::string& topic_name) { return instances[topic_name]; }

void Domain::topic_gone(const std::string& topic_name) {
    // The registry stays while any participant of the domain still has a local topic of that name.
    for (ParticipantImpl* p : participants)
        if (p->local_topic(topic_name)) return;
    instances.erase(topic_name);
}

DomainParticipant* FactoryImpl::create_participant(DomainId_t domain_id, const DomainParticipantQos& qos,
                                                   DomainParticipantListener* listener, const StatusMask& mask) {
    HeldListener<DomainParticipantListener> owned = hold(listener);
    Deferred after;
    std::shared_ptr<ParticipantImpl> made;  // should the creation fail, it dies unlocked
    DomainParticipant* created = nullptr;
    {
        Guard g;
        // The sentinel is recognised by its address, so a copy of PARTICIPANT_QOS_DEFAULT counts
        // as a QoS of its own.
        const DomainParticipantQos& q = &qos == &PARTICIPANT_QOS_DEFAULT ? default_participant_qos_ : qos;
        if (!qos::consistent(q)) return nullptr;
        // Taken before operator[] adds the domain, so a failed creation removes only a domain it
        // added.
        const bool new_domain = domains_.count(domain_id) == 0;
        Domain& domain = domains_[domain_id];
        domain.id = domain_id;
        Plan plan(after);
        try {
            // Room for one more in each list, so the push_backs below cannot throw once the
            // participant exists.
            domain.participants.reserve(domain.participants.size() + 1);
            participants_.reserve(participants_.size() + 1);
            made = std::make_shared<ParticipantImpl>(domain, q, std::move(owned), mask);
            if (qos_.entity_factory.autoenable_created_entities) made->enable_locked(plan);
        } catch (...) {
            if (new_domain) domains_.erase(domain_id);
            throw;
        }
        // From here nothing throws: both lists have room and the plan only commits.
        participants_.push_back(made);
        domain.participants.push_back(made.get());
        plan.commit();
        created = made.get();
    }
    after.run();
    return created;
}

ReturnCode_t FactoryImpl::delete_participant(DomainParticipant*& participant) {
    if (participant == nullptr) return RETCODE_BAD_PARAMETER;
    Deferred after;
    std::thread sweeper_thread;  // ends with the last participant
    bool last = false;
    {
        Guard g;
        auto it = std::find_if(participants_.begin(), participants_.end(),
                               [&](const auto& p) { return p.get() == participant; });
        if (it == participants_.end()) return RETCODE_PRECONDITION_NOT_MET;
        ParticipantImpl& p = **it;
        // A participant that still has children is refused, with nothing changed.
        if (p.has_children()) return RETCODE_PRECONDITION_NOT_MET;
        after.reserve(0, 1);
        // Refused when closing its call gate could wait for a call running on this thread.
        if (!after.may_close([&p](const CallGate& gate) { return &gate == &p.callbacks_; }))
            return RETCODE_ILLEGAL_OPERATION;
        p.deleted_ = true;
        topic_created().notify_all();  // a find_topic waiting on it gives up
        Domain& domain = p.domain_;
        domain.participants.erase(std::find(domain.participants.begin(), domain.participants.end(), &p));
        // Moved into the Deferred before the erase, so the participant is destroyed in
        // after.run(), unlocked, as EntityBase requires.
        after.release(std::move(*it));
        participants_.erase(it);
        // An emptied domain goes, and its instance registries with it.
        if (domain.participants.empty()) domains_.erase(domain.id);
        last = participants_.empty();
        // The sweeper thread is only handed back here; it is joined once the lock is free.
        if (last) sweeper_thread = sweeper::stop();
        after.poke();
    }
    participant = nullptr;
    after.run();
    // With the last participant gone, no thread of the engine is left, nor
    // any memory kept for samples to come.
    if (sweeper_thread.joinable()) sweeper_thread.join();
    // Only after the last participant is gone and the sweeper joined.
    if (last) free_kept_blocks();
    return RETCODE_OK;
}

DomainParticipant* FactoryImpl::lookup_participant(DomainId_t domain_id) {
    Guard g;
    // The first match in creation order, since deletions keep the others' order.
    for (auto& p : participants_)
        if (p->domain_id_ == domain_id) return p.get();
    return nullptr;
}

ReturnCode_t FactoryImpl::set_default_participant_qos(const DomainParticipantQos& qos) {
    return set_default_qos(&default_participant_qos_, qos, PARTICIPANT_QOS_DEFAULT);
}

ReturnCode_t FactoryImpl::get_default_participant_qos(DomainParticipantQos& qos) {
    Guard g;
    qos = default_participant_qos_;
    return RETCODE_OK;
}

ReturnCode_t FactoryImpl::set_qos(const DomainParticipantFactoryQos& qos) {
    Guard g;
    qos_ = qos;
    return RETCODE_OK;
}

ReturnCode_t FactoryImpl::get_qos(DomainParticipantFactoryQos& qos) {
    Guard g;
    qos = qos_;
    return RETCODE_OK;
}

}  // namespace engine
}  // namespace ZORVEX
