// The interface's plain functions that need no engine state.
#include "common/clock.h"
#include "zorvex/domain.h"
#include "zorvex/publication.h"
#include "zorvex/subscription.h"

namespace ZORVEX {

// Fills the time from clock_now and always returns RETCODE_OK; no engine state or lock is touched.
ReturnCode_t DomainParticipant::get_current_time(Time_t& current_time) {
    current_time = clock_now();
    return RETCODE_OK;
}

// Overwrites the twelve policies a writer QoS shares with the topic and leaves the writer's other
// fields as they were; always RETCODE_OK.
ReturnCode_t Publisher::copy_from_topic_qos(DataWriterQos& w, const TopicQos& t) {
    w.durability = t.durability;
    w.durability_service = t.durability_service;
    w.deadline = t.deadline;
    w.latency_budget = t.latency_budget;
    w.liveliness = t.liveliness;
    w.reliability = t.reliability;
    w.destination_order = t.destination_order;
    w.history = t.history;
    w.resource_limits = t.resource_limits;
    w.transport_priority = t.transport_priority;
    w.lifespan = t.lifespan;
    w.ownership = t.ownership;
    return RETCODE_OK;
}

// Copies nine policies. Durability_service, transport_priority and lifespan are not taken into the
// reader QoS here.
ReturnCode_t Subscriber::copy_from_topic_qos(DataReaderQos& r, const TopicQos& t) {
    r.durability = t.durability;
    r.deadline = t.deadline;
    r.latency_budget = t.latency_budget;
    r.liveliness = t.liveliness;
    r.reliability = t.reliability;
    r.destination_order = t.destination_order;
    r.history = t.history;
    r.resource_limits = t.resource_limits;
    r.ownership = t.ownership;
    return RETCODE_OK;
}

}  // namespace ZORVEX
