// A subscriber and its readers.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_SUBSCRIBER_H
#define ZORVEX_SRC_ENGINE_ENTITIES_SUBSCRIBER_H

#include <memory>
#include <vector>

#include "engine/entities/entity_base.h"
#include "engine/entities/listener_slot.h"
#include "zorvex/subscription.h"

namespace ZORVEX::engine {

class ParticipantImpl;
class Plan;
class ReaderImpl;

// call_about keeps a shared_ptr to the subscriber, taken through shared_from_this, in each queued
// listener call.
class SubscriberImpl final : public EntityBase<Subscriber>, public std::enable_shared_from_this<SubscriberImpl> {
public:
    SubscriberImpl(ParticipantImpl& participant, const SubscriberQos& qos,
                   HeldListener<SubscriberListener> listener, StatusMask mask);

    ReturnCode_t enable() override;
    DataReader* create_datareader(TopicDescription* topic, const DataReaderQos& qos, DataReaderListener* listener,
                                  const StatusMask& mask) override;
    ReturnCode_t delete_datareader(DataReader*& reader) override;
    DataReader* lookup_datareader(const std::string& topic_name) override;
    ReturnCode_t get_datareaders(std::vector<DataReader*>& readers, const SampleStateMask& sample_states,
                                 const ViewStateMask& view_states,
                                 const InstanceStateMask& instance_states) override;
    ReturnCode_t notify_datareaders() override;
    ReturnCode_t begin_access() override;
    ReturnCode_t end_access() override;
    DomainParticipant* get_participant() override;
    ReturnCode_t delete_contained_entities() override;
    ReturnCode_t set_qos(const SubscriberQos& qos) override;
    ReturnCode_t get_qos(SubscriberQos& qos) override;
    ReturnCode_t set_listener(SubscriberListener* listener, const StatusMask& mask) override;
    SubscriberListener* get_listener() override;
    ReturnCode_t set_default_datareader_qos(const DataReaderQos& qos) override;
    ReturnCode_t get_default_datareader_qos(DataReaderQos& qos) override;

    // Under the engine lock.
    bool autoenables() const ZORVEX_REQUIRES(engine_lock) {
        // When this is true, readers created by create_datareader start out enabled.
        return enabled_ && qos_.entity_factory.autoenable_created_entities;
    }
    void enable_locked(Plan& plan) ZORVEX_REQUIRES(engine_lock);
    // True when no reader has loaned samples out.
    bool can_tear_down() const ZORVEX_REQUIRES(engine_lock);
    // Retires and releases every reader; it cannot fail once prepared.
    void prepare_tear_down(Deferred& after) ZORVEX_REQUIRES(engine_lock);
    // This must follow prepare_tear_down on the same Deferred, which reserved one release per
    // reader.
    void tear_down(Deferred& after) noexcept ZORVEX_REQUIRES(engine_lock);

    ParticipantImpl& participant_;
    SubscriberQos qos_ ZORVEX_GUARDED_BY(engine_lock);
    // The mask decides which statuses this listener takes. listener_for and the reader's
    // DATA_ON_READERS lookup fall back to it after the reader's own listener.
    ListenerSlot<SubscriberListener> listener_;
    DataReaderQos default_reader_qos_ ZORVEX_GUARDED_BY(engine_lock);
    // Readers are shared, and deletion hands the subscriber's reference to the Deferred.
    std::vector<std::shared_ptr<ReaderImpl>> readers_ ZORVEX_GUARDED_BY(engine_lock);
    // Counts begin_access calls not yet matched by end_access.
    int access_depth_ ZORVEX_GUARDED_BY(engine_lock) = 0;
};

}  // namespace ZORVEX::engine

#endif
