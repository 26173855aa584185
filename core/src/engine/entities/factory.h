// The factory singleton and the domains its participants live in.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_FACTORY_H
#define ZORVEX_SRC_ENGINE_ENTITIES_FACTORY_H

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/concurrency/lock.h"
#include "engine/history/instance_registry.h"
#include "zorvex/domain.h"

namespace ZORVEX::engine {

class ParticipantImpl;

// The participants of one domain id, and the instance handles of its topics:
// every writer and reader of a topic name names an instance alike.
struct Domain {
    DomainId_t id ZORVEX_GUARDED_BY(engine_lock) = 0;
    std::vector<ParticipantImpl*> participants ZORVEX_GUARDED_BY(engine_lock);
    std::unordered_map<std::string, InstanceRegistry> instances ZORVEX_GUARDED_BY(engine_lock);

    // The registry of a topic name; it stays while a participant has a topic of that name.
    InstanceRegistry& registry(const std::string& topic_name) ZORVEX_REQUIRES(engine_lock);
    // Drops the registry of a topic name no participant uses any more.
    void topic_gone(const std::string& topic_name) ZORVEX_REQUIRES(engine_lock);
};

class FactoryImpl final : public DomainParticipantFactory {
public:
    DomainParticipant* create_participant(DomainId_t domain_id, const DomainParticipantQos& qos,
                                          DomainParticipantListener* listener, const StatusMask& mask) override;
    ReturnCode_t delete_participant(DomainParticipant*& participant) override;
    DomainParticipant* lookup_participant(DomainId_t domain_id) override;
    ReturnCode_t set_default_participant_qos(const DomainParticipantQos& qos) override;
    ReturnCode_t get_default_participant_qos(DomainParticipantQos& qos) override;
    ReturnCode_t set_qos(const DomainParticipantFactoryQos& qos) override;
    ReturnCode_t get_qos(DomainParticipantFactoryQos& qos) override;

    std::vector<std::shared_ptr<ParticipantImpl>> participants_ ZORVEX_GUARDED_BY(engine_lock);
    std::map<DomainId_t, Domain> domains_ ZORVEX_GUARDED_BY(engine_lock);
    DomainParticipantQos default_participant_qos_ ZORVEX_GUARDED_BY(engine_lock);
    DomainParticipantFactoryQos qos_ ZORVEX_GUARDED_BY(engine_lock);
};

}  // namespace ZORVEX::engine

#endif
