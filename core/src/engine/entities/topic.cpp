/*
 * Implements the topic and the content-filtered topic. A topic keeps its QoS, listener and
 * inconsistent-topic status. The status is raised through raise, which sets the status bit, pokes
 * wait-sets and queues the first listener that takes it. It is read back through read_status,
 * which resets the change counts. The filtered topic only stores its name, related topic, filter
 * expression and parameters.
 */
#include "engine/entities/entity_operations.h"
#include "engine/entities/topic.h"

#include "engine/entities/participant.h"
#include "engine/entities/statuses.h"
#include "engine/matching/qos_rules.h"

namespace ZORVEX::engine {

TopicImpl::TopicImpl(ParticipantImpl& participant, const std::string& name, const std::string& type_name,
                     const TypeDescriptor& type, const TopicQos& qos, HeldListener<TopicListener> listener,
                     StatusMask mask)
    : participant_(participant),
      name_(name),
      type_name_(type_name),
      type_(type),
      qos_(qos),
      listener_{std::move(listener), mask} {}

DomainParticipant* TopicImpl::get_participant() {
    Guard g;
    return deleted_ ? nullptr : &participant_;
}

ReturnCode_t TopicImpl::enable() {
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    // A topic can be enabled only once its participant is; enabling is set directly, with no plan
    // or children.
    if (!participant_.enabled_) return RETCODE_PRECONDITION_NOT_MET;
    enabled_ = true;
    return RETCODE_OK;
}

ReturnCode_t TopicImpl::get_qos(TopicQos& qos) {
    Guard g;
    qos = qos_;
    return RETCODE_OK;
}

ReturnCode_t TopicImpl::set_qos(const TopicQos& qos) { return change_qos(*this, qos); }

ReturnCode_t TopicImpl::set_listener(TopicListener* listener, const StatusMask& mask) {
    return install_listener(*this, listener_, listener, mask);
}

TopicListener* TopicImpl::get_listener() {
    return listener_.lend();
}

ReturnCode_t TopicImpl::get_inconsistent_topic_status(InconsistentTopicStatus& status) {
    Guard g;
    // Reading resets the change counts and clears the status bit. For example, two unread
    // inconsistencies give total 2 with change 2, and a second read gives total 2 with change 0.
    read_status(*this, INCONSISTENT_TOPIC_STATUS, inconsistent_, status);
    return RETCODE_OK;
}

// When some listener takes the status, raise resets the change count as soon as the call is
// queued; otherwise the change waits for the getter.
void TopicImpl::inconsistent_with_another(Deferred& after) {
    ++inconsistent_.total_count;
    ++inconsistent_.total_count_change;
    raise(*this, INCONSISTENT_TOPIC_STATUS, inconsistent_, &TopicListener::on_inconsistent_topic, after);
}

FilteredTopicImpl::FilteredTopicImpl(ParticipantImpl& participant, const std::string& name, TopicImpl& related,
                                     const std::string& filter, const std::vector<std::string>& parameters)
    : participant_(participant), name_(name), related_(related), filter_(filter), parameters_(parameters) {}

DomainParticipant* FilteredTopicImpl::get_participant() {
    Guard g;
    return deleted_ ? nullptr : &participant_;
}

ReturnCode_t FilteredTopicImpl::get_expression_parameters(std::vector<std::string>& expression_parameters) {
    Guard g;
    expression_parameters = parameters_;
    return RETCODE_OK;
}

ReturnCode_t FilteredTopicImpl::set_expression_parameters(const std::vector<std::string>& expression_parameters) {
    // The allocation happens before the lock. Since g is destroyed before copy, the swapped-out
    // old parameters are freed after the guard is released.
    std::vector<std::string> copy = expression_parameters;  // made whole before the lock
    Guard g;
    if (deleted_) return RETCODE_ALREADY_DELETED;
    parameters_.swap(copy);
    return RETCODE_OK;
}

Topic* FilteredTopicImpl::get_related_topic() {
    Guard g;
    // The related topic is returned through its Topic interface; null once the filtered topic is
    // deleted.
    return deleted_ ? nullptr : &related_;
}

}  // namespace ZORVEX::engine
