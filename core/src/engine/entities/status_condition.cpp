/*
 * Implements the status condition. Its trigger is the owner's change bits masked by the enabled
 * set, read under the engine lock, and it is false once the owner is deleted. Changing the enabled
 * set pokes the wait-set hub under the owner's key. wake_key gives the key the hub files any
 * condition under.
 */
#include "engine/entities/status_condition.h"

#include <typeinfo>

#include "engine/concurrency/lock.h"
#include "engine/entities/read_condition.h"
#include "waitset/hub.h"

namespace ZORVEX::engine {

// Detached while still whole, so no wait-set evaluates it mid-destruction.
StatusConditionImpl::~StatusConditionImpl() { hub::forget(this); }

// The trigger is true when some changed status is also enabled: changes 0b0110 with enabled 0b0010
// gives true, and with enabled 0b1000 gives false.
bool StatusConditionImpl::get_trigger_value() {
    Guard g;
    return !deleted_ && (status_changes_ & enabled_) != 0;
}

// The hub is poked only after the guard is released, under the owner's key, so wait-sets filed
// there re-evaluate with the new mask.
ReturnCode_t StatusConditionImpl::set_enabled_statuses(const StatusMask& mask) {
    {
        Guard g;
        enabled_ = mask;
    }
    hub::poke(hub::Touched(&owner_));
    return RETCODE_OK;
}

// Each thread has its own snapshot, so the returned reference stays valid after the guard is gone
// until that thread's next call.
const StatusMask& StatusConditionImpl::get_enabled_statuses() {
    thread_local StatusMask snapshot;  // the caller reads it without the lock
    Guard g;
    snapshot = enabled_;
    return snapshot;
}

// Casts are tried in order. A class derived from GuardCondition fails the exact typeid test and
// falls through.
const void* wake_key(Condition& condition) {
    const Entity* entity = nullptr;
    if (auto* status = dynamic_cast<StatusConditionImpl*>(&condition))
        entity = status->get_entity();
    else if (auto* read = dynamic_cast<ReadConditionImpl*>(&condition))
        entity = &static_cast<const Entity&>(read->reader_);
    else if (auto* query = dynamic_cast<QueryConditionImpl*>(&condition))
        entity = &static_cast<const Entity&>(query->reader_);
    else if (typeid(condition) == typeid(GuardCondition))
        return static_cast<const Condition*>(&condition);
    // Null here means no cast or typeid test matched.
    return entity;
}

}  // namespace ZORVEX::engine
