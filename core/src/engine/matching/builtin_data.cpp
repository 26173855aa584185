/*
 * Fills the built-in topic data of a participant, topic, writer or reader from the entity's own
 * fields and QoS, each describe() setting only the members it names in `out`. Every key comes from
 * builtin_key on an entity's handle. A writer or reader also draws on its surroundings:
 * presentation, partition and group data from its publisher's or subscriber's QoS, topic data from
 * its topic's QoS, and the participant key from the participant that owns that publisher or
 * subscriber.
 */
#include "engine/matching/builtin_data.h"

#include "engine/entities/participant.h"
#include "engine/entities/publisher.h"
#include "engine/entities/reader.h"
#include "engine/entities/subscriber.h"
#include "engine/entities/topic.h"
#include "engine/entities/writer.h"

namespace ZORVEX::engine {

void describe(const ParticipantImpl& p, ParticipantBuiltinTopicData& out) {
    out.key = builtin_key(p.handle_);
    out.user_data = p.qos_.user_data;
}

// A topic's record is its name and type name and then policies copied one by one from the topic's
// own QoS, transport priority and resource limits among them.
void describe(const TopicImpl& t, TopicBuiltinTopicData& out) {
    const TopicQos& q = t.qos_;
    out.key = builtin_key(t.handle_);
    out.name = t.name_;
    out.type_name = t.type_name_;
    out.durability = q.durability;
    out.durability_service = q.durability_service;
    out.deadline = q.deadline;
    out.latency_budget = q.latency_budget;
    out.liveliness = q.liveliness;
    out.reliability = q.reliability;
    out.transport_priority = q.transport_priority;
    out.lifespan = q.lifespan;
    out.destination_order = q.destination_order;
    out.history = q.history;
    out.resource_limits = q.resource_limits;
    out.ownership = q.ownership;
    out.topic_data = q.topic_data;
}

// The writer's name fields are its topic's, not its own, so a writer always reports the topic and
// type it was made for.
void describe(const WriterImpl& w, PublicationBuiltinTopicData& out) {
    const DataWriterQos& q = w.qos_;
    out.key = builtin_key(w.handle_);
    out.participant_key = builtin_key(w.publisher_.participant_.handle_);
    out.topic_name = w.topic_.name_;
    out.type_name = w.topic_.type_name_;
    out.durability = q.durability;
    out.durability_service = q.durability_service;
    out.deadline = q.deadline;
    out.latency_budget = q.latency_budget;
    out.liveliness = q.liveliness;
    out.reliability = q.reliability;
    out.lifespan = q.lifespan;
    out.user_data = q.user_data;
    out.ownership = q.ownership;
    out.ownership_strength = q.ownership_strength;
    out.destination_order = q.destination_order;
    out.presentation = w.publisher_.qos_.presentation;
    out.partition = w.publisher_.qos_.partition;
    out.topic_data = w.topic_.qos_.topic_data;
    out.group_data = w.publisher_.qos_.group_data;
}

// Unlike a writer's, a reader's record copies no durability service, lifespan or ownership
// strength; the time-based filter is the reader's alone.
void describe(const ReaderImpl& r, SubscriptionBuiltinTopicData& out) {
    const DataReaderQos& q = r.qos_;
    out.key = builtin_key(r.handle_);
    out.participant_key = builtin_key(r.subscriber_.participant_.handle_);
    out.topic_name = r.topic_.name_;
    out.type_name = r.topic_.type_name_;
    out.durability = q.durability;
    out.deadline = q.deadline;
    out.latency_budget = q.latency_budget;
    out.liveliness = q.liveliness;
    out.reliability = q.reliability;
    out.ownership = q.ownership;
    out.destination_order = q.destination_order;
    out.user_data = q.user_data;
    out.time_based_filter = q.time_based_filter;
    out.presentation = r.subscriber_.qos_.presentation;
    out.partition = r.subscriber_.qos_.partition;
    out.topic_data = r.topic_.qos_.topic_data;
    out.group_data = r.subscriber_.qos_.group_data;
}

}  // namespace ZORVEX::engine
