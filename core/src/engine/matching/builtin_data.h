// Built-in topic data of the engine's entities, as matched and discovered
// data queries answer it.
#ifndef ZORVEX_SRC_ENGINE_MATCHING_BUILTIN_DATA_H
#define ZORVEX_SRC_ENGINE_MATCHING_BUILTIN_DATA_H

#include "engine/concurrency/lock.h"
#include "zorvex/status.h"

namespace ZORVEX::engine {

class ParticipantImpl;
class ReaderImpl;
class TopicImpl;
class WriterImpl;

// Under the engine lock.
void describe(const ParticipantImpl& participant, ParticipantBuiltinTopicData& out) ZORVEX_REQUIRES(engine_lock);
void describe(const TopicImpl& topic, TopicBuiltinTopicData& out) ZORVEX_REQUIRES(engine_lock);
void describe(const WriterImpl& writer, PublicationBuiltinTopicData& out) ZORVEX_REQUIRES(engine_lock);
void describe(const ReaderImpl& reader, SubscriptionBuiltinTopicData& out) ZORVEX_REQUIRES(engine_lock);

}  // namespace ZORVEX::engine

#endif
