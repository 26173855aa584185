// Instance handles of entities and instances: a serial number in the first
// eight value bytes. Serials are never reused within a process.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_HANDLES_H
#define ZORVEX_SRC_ENGINE_ENTITIES_HANDLES_H

#include <cstdint>
#include <cstring>

#include "engine/concurrency/lock.h"
#include "zorvex/status.h"
#include "zorvex/types.h"

namespace ZORVEX::engine {

InstanceHandle_t new_handle();

// Instances whose handle a lookup by handle compared with the one asked for,
// counted over the process under the engine lock: a lookup that looks at
// more than the instance it finds shows here.
extern uint64_t handle_probes ZORVEX_GUARDED_BY(engine_lock);

// The serial a handle carries; 0 for a handle that is not valid.
inline uint64_t serial_of(const InstanceHandle_t& h) {
    if (h.valid == 0) return 0;
    uint64_t s;
    std::memcpy(&s, h.value, sizeof s);
    return s;
}

// The handle whose serial is `serial`; nil for 0.
inline InstanceHandle_t handle_of_serial(uint64_t serial) {
    InstanceHandle_t h;
    if (serial == 0) return h;
    std::memcpy(h.value, &serial, sizeof serial);
    h.valid = 1;
    return h;
}

// Whether the entity named `a` was made before the one named `b`. Serials
// grow; the value bytes hold them least significant first, so comparing
// the bytes would not tell.
inline bool made_before(const InstanceHandle_t& a, const InstanceHandle_t& b) {
    return serial_of(a) < serial_of(b);
}

inline BuiltinTopicKey_t builtin_key(const InstanceHandle_t& h) {
    BuiltinTopicKey_t key;
    std::memcpy(key.value, h.value, sizeof key.value);
    return key;
}

}  // namespace ZORVEX::engine

#endif
