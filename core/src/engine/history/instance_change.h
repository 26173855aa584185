// One writer's change to one instance, as readers receive it.
#ifndef ZORVEX_SRC_ENGINE_HISTORY_INSTANCE_CHANGE_H
#define ZORVEX_SRC_ENGINE_HISTORY_INSTANCE_CHANGE_H

#include <string>

#include "zorvex/types.h"

namespace ZORVEX::engine {

struct StoredSample;

struct InstanceChange {
    enum Kind { write, dispose, unregister };
    Kind kind;
    const std::string& key;          // the instance's key bytes
    uint32_t slot;                   // its slot in the topic's registry; no_slot for a key no one holds
    StoredSample* sample;            // the sample stored, for a write; a reader that keeps it shares it
    Time_t source_timestamp;
    const InstanceHandle_t& writer;  // the publication handle (a handle copies byte by byte)
    int32_t strength;                // the writer's ownership strength
};

}  // namespace ZORVEX::engine

#endif
