// A publisher and its writers.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_PUBLISHER_H
#define ZORVEX_SRC_ENGINE_ENTITIES_PUBLISHER_H

#include <memory>
#include <vector>

#include "engine/entities/entity_base.h"
#include "engine/entities/listener_slot.h"
#include "zorvex/publication.h"

namespace ZORVEX::engine {

// A reference to the owning participant: the participant must outlive this publisher.
class ParticipantImpl;
class Plan;
class WriterImpl;

// Writers created here are held in writers_ by shared ownership. The shared_from_this base lets
// the publisher give out shared references to itself.
class PublisherImpl final : public EntityBase<Publisher>, public std::enable_shared_from_this<PublisherImpl> {
public:
    PublisherImpl(ParticipantImpl& participant, const PublisherQos& qos,
                  HeldListener<PublisherListener> listener, StatusMask mask);

    ReturnCode_t enable() override;
    DataWriter* create_datawriter(Topic* topic, const DataWriterQos& qos, DataWriterListener* listener,
                                  const StatusMask& mask) override;
    ReturnCode_t delete_datawriter(DataWriter*& writer) override;
    DataWriter* lookup_datawriter(const std::string& topic_name) override;
    ReturnCode_t suspend_publications() override;
    ReturnCode_t resume_publications() override;
    ReturnCode_t begin_coherent_changes() override;
    ReturnCode_t end_coherent_changes() override;
    ReturnCode_t wait_for_acknowledgments(const Duration_t& max_wait) override;
    DomainParticipant* get_participant() override;
    ReturnCode_t delete_contained_entities() override;
    ReturnCode_t set_qos(const PublisherQos& qos) override;
    ReturnCode_t get_qos(PublisherQos& qos) override;
    ReturnCode_t set_listener(PublisherListener* listener, const StatusMask& mask) override;
    PublisherListener* get_listener() override;
    ReturnCode_t set_default_datawriter_qos(const DataWriterQos& qos) override;
    ReturnCode_t get_default_datawriter_qos(DataWriterQos& qos) override;

    // Under the engine lock.
    bool autoenables() const ZORVEX_REQUIRES(engine_lock) {
        // True only when the publisher itself is enabled and its QoS asks for created entities to
        // be enabled. A disabled publisher yields false whatever the QoS says.
        return enabled_ && qos_.entity_factory.autoenable_created_entities;
    }
    void enable_locked(Plan& plan) ZORVEX_REQUIRES(engine_lock);
    // Unregisters, unmatches and releases every writer; it cannot fail once
    // prepared.
    void prepare_tear_down(Plan& plan) ZORVEX_REQUIRES(engine_lock);
    // The second, non-throwing half of deletion, after prepare_tear_down. What it queues on
    // `after` is run by the caller, in the way a Deferred is run once the engine lock is released.
    void tear_down(Deferred& after) noexcept ZORVEX_REQUIRES(engine_lock);

    ParticipantImpl& participant_;
    PublisherQos qos_ ZORVEX_GUARDED_BY(engine_lock);
    ListenerSlot<PublisherListener> listener_;
    DataWriterQos default_writer_qos_ ZORVEX_GUARDED_BY(engine_lock);
    // The shared ownership means a writer may still be held elsewhere after it is dropped from
    // this list.
    std::vector<std::shared_ptr<WriterImpl>> writers_ ZORVEX_GUARDED_BY(engine_lock);
    // Both fields start cleared and, like the QoS fields, may be touched only with the engine lock
    // held.
    bool suspended_ ZORVEX_GUARDED_BY(engine_lock) = false;
    int coherent_depth_ ZORVEX_GUARDED_BY(engine_lock) = 0;
};

}  // namespace ZORVEX::engine

#endif
