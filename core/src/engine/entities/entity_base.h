// What every engine entity keeps: its handle, enabled and deleted flags,
// changed statuses, status condition and the gate of the calls about it.
// All fields are read and written under the engine lock (the handle never
// changes; the gate keeps its own order).
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_ENTITY_BASE_H
#define ZORVEX_SRC_ENGINE_ENTITIES_ENTITY_BASE_H

#include <cstdlib>

#include "engine/concurrency/call_gate.h"
#include "engine/concurrency/lock.h"
#include "engine/entities/handles.h"
#include "engine/entities/status_condition.h"

namespace ZORVEX::engine {

template <class Base>
class EntityBase : public Base {
public:
    StatusCondition* get_statuscondition() override { return &status_condition_; }
    const StatusMask& get_status_changes() override {
        thread_local StatusMask snapshot;  // the caller reads it without the lock
        Guard g;
        snapshot = status_changes_;
        return snapshot;
    }
    const InstanceHandle_t& get_instance_handle() override { return handle_; }

    const InstanceHandle_t handle_ = new_handle();
    bool enabled_ ZORVEX_GUARDED_BY(engine_lock) = false;
    bool deleted_ ZORVEX_GUARDED_BY(engine_lock) = false;  // deleted by its parent; alive only for running callbacks
    StatusMask status_changes_ ZORVEX_GUARDED_BY(engine_lock) = 0;
    StatusConditionImpl status_condition_{*this, status_changes_, deleted_};
    CallGate callbacks_;  // calls about this entity pass it; its delete closes it

protected:
    EntityBase() = default;
    // Entities die once unlocked: their listener and conditions go with them.
    ~EntityBase() override {
        if (holding()) std::abort();
    }
};

}  // namespace ZORVEX::engine

#endif
