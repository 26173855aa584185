// A domain participant: registered types, topics, publishers, subscribers.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_PARTICIPANT_H
#define ZORVEX_SRC_ENGINE_ENTITIES_PARTICIPANT_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/entity_base.h"
#include "engine/entities/factory.h"
#include "engine/entities/listener_slot.h"

namespace ZORVEX::engine {

// Declared only here; the members below hold them through std::shared_ptr and references.
class Plan;
class PublisherImpl;
class SubscriberImpl;
class TopicImpl;
class FilteredTopicImpl;

// A participant must be owned by a std::shared_ptr, since find_topic calls shared_from_this to
// stay alive across its waits. Users get raw pointers to children owned by the vectors below;
// deleting a child moves its shared_ptr into a Deferred, so the object outlives the engine lock.
class ParticipantImpl final : public EntityBase<DomainParticipant>,
                              public std::enable_shared_from_this<ParticipantImpl> {
public:
    // The listener arrives already held; listener_ takes it over without allocating.
    ParticipantImpl(Domain& domain, const DomainParticipantQos& qos,
                    HeldListener<DomainParticipantListener> listener, StatusMask mask);

    ReturnCode_t enable() override;
    Publisher* create_publisher(const PublisherQos& qos, PublisherListener* listener,
                                const StatusMask& mask) override;
    ReturnCode_t delete_publisher(Publisher*& publisher) override;
    Subscriber* create_subscriber(const SubscriberQos& qos, SubscriberListener* listener,
                                  const StatusMask& mask) override;
    ReturnCode_t delete_subscriber(Subscriber*& subscriber) override;
    ReturnCode_t register_type(const std::string& type_name, const TypeDescriptor* descriptor) override;
    Topic* create_topic(const std::string& topic_name, const std::string& type_name, const TopicQos& qos,
                        TopicListener* listener, const StatusMask& mask) override;
    ReturnCode_t delete_topic(Topic*& topic) override;
    ContentFilteredTopic* create_contentfilteredtopic(const std::string& name, Topic* related_topic,
                                                      const std::string& filter_expression,
                                                      const std::vector<std::string>& expression_parameters) override;
    ReturnCode_t delete_contentfilteredtopic(ContentFilteredTopic*& topic) override;
    Topic* find_topic(const std::string& topic_name, const Duration_t& timeout) override;
    TopicDescription* lookup_topicdescription(const std::string& name) override;
    ReturnCode_t delete_contained_entities() override;
    ReturnCode_t set_qos(const DomainParticipantQos& qos) override;
    ReturnCode_t get_qos(DomainParticipantQos& qos) override;
    ReturnCode_t set_listener(DomainParticipantListener* listener, const StatusMask& mask) override;
    DomainParticipantListener* get_listener() override;
    DomainId_t get_domain_id() override;
    ReturnCode_t assert_liveliness() override;
    ReturnCode_t set_default_publisher_qos(const PublisherQos& qos) override;
    ReturnCode_t get_default_publisher_qos(PublisherQos& qos) override;
    ReturnCode_t set_default_subscriber_qos(const SubscriberQos& qos) override;
    ReturnCode_t get_default_subscriber_qos(SubscriberQos& qos) override;
    ReturnCode_t set_default_topic_qos(const TopicQos& qos) override;
    ReturnCode_t get_default_topic_qos(TopicQos& qos) override;
    bool contains_entity(const InstanceHandle_t& handle) override;
    ReturnCode_t get_discovered_participants(std::vector<InstanceHandle_t>& participant_handles) override;
    ReturnCode_t get_discovered_participant_data(ParticipantBuiltinTopicData& participant_data,
                                                 const InstanceHandle_t& participant_handle) override;
    ReturnCode_t get_discovered_topics(std::vector<InstanceHandle_t>& topic_handles) override;
    ReturnCode_t get_discovered_topic_data(TopicBuiltinTopicData& topic_data,
                                           const InstanceHandle_t& topic_handle) override;

    // Under the engine lock.
    bool autoenables() const ZORVEX_REQUIRES(engine_lock) {
        // Children made now start enabled only if this participant is enabled and its QoS asks for
        // autoenable; create_topic and find_topic set enabled_ from it.
        return enabled_ && qos_.entity_factory.autoenable_created_entities;
    }
    void enable_locked(Plan& plan) ZORVEX_REQUIRES(engine_lock);
    // True while any kind of child remains.
    bool has_children() const ZORVEX_REQUIRES(engine_lock);
    bool can_tear_down() const ZORVEX_REQUIRES(engine_lock);  // no reader has loans out
    // Deletes every child; it cannot fail once prepared.
    void prepare_tear_down(Plan& plan, std::vector<std::string>& topic_names) const ZORVEX_REQUIRES(engine_lock);
    // Whether deleting every child closes `gate`: a child's or grandchild's.
    bool closes_on_tear_down(const CallGate& gate) const ZORVEX_REQUIRES(engine_lock);
    // Call only after prepare_tear_down with the same names vector and after may_close has
    // accepted every gate closes_on_tear_down names; it then cannot fail.
    void tear_down(const std::vector<std::string>& topic_names, Deferred& after) noexcept
        ZORVEX_REQUIRES(engine_lock);
    // Only this participant's own topics; content-filtered topics are not searched.
    TopicImpl* local_topic(const std::string& name) const ZORVEX_REQUIRES(engine_lock);
    TopicDescription* lookup_topicdescription_locked(const std::string& name) const ZORVEX_REQUIRES(engine_lock);
    // Topics of every participant of the domain, by name; it cannot fail
    // once prepared.
    void prepare_topic_appeared(Deferred& after) const ZORVEX_REQUIRES(engine_lock);
    // Must follow prepare_topic_appeared on the same `after`; it flags type clashes and wakes
    // find_topic waiters.
    void topic_appeared(TopicImpl& topic, Deferred& after) noexcept ZORVEX_REQUIRES(engine_lock);

    Domain& domain_;  // meaningless once deleted: the domain may be gone
    // Constant, so it is read without the lock, also after deletion.
    const DomainId_t domain_id_;
    DomainParticipantQos qos_ ZORVEX_GUARDED_BY(engine_lock);
    // Its fields are guarded by the engine lock; get_listener reads it through lend(), which takes
    // the lock itself.
    ListenerSlot<DomainParticipantListener> listener_;
    // Used for a child when the caller passes the matching *_QOS_DEFAULT object.
    PublisherQos default_publisher_qos_ ZORVEX_GUARDED_BY(engine_lock);
    SubscriberQos default_subscriber_qos_ ZORVEX_GUARDED_BY(engine_lock);
    TopicQos default_topic_qos_ ZORVEX_GUARDED_BY(engine_lock);
    // Registered types by name, holding copies of the descriptors; topics take their layout from
    // here.
    std::map<std::string, TypeDescriptor> types_ ZORVEX_GUARDED_BY(engine_lock);
    // Owning pointers of the children handed to users; an element is moved into a Deferred and
    // erased when its child is deleted.
    std::vector<std::shared_ptr<PublisherImpl>> publishers_ ZORVEX_GUARDED_BY(engine_lock);
    std::vector<std::shared_ptr<SubscriberImpl>> subscribers_ ZORVEX_GUARDED_BY(engine_lock);
    // Also holds topics that find_topic copied from other participants.
    std::vector<std::shared_ptr<TopicImpl>> topics_ ZORVEX_GUARDED_BY(engine_lock);
    std::vector<std::shared_ptr<FilteredTopicImpl>> filtered_topics_ ZORVEX_GUARDED_BY(engine_lock);
};

// Threads waiting in find_topic for a topic to appear, under the engine
// lock (tests look at it to know that one waits).
int& topic_waiters() ZORVEX_REQUIRES(engine_lock);

}  // namespace ZORVEX::engine

#endif
