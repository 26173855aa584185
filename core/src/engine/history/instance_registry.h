// The instance handles of one topic name in a domain. Every writer instance
// and every reader instance of a key holds the key here, so that all of them
// name the instance by one handle. A key no one holds any more is forgotten,
// so a stream of new keys costs nothing once its instances are gone; as
// serials are never reused, a key held again later gets a new handle and the
// forgotten one names nothing.
//
// Each held key also has a slot: a small number, one given back if any, so
// that the instances of a topic are numbered densely. A write finds its
// instance once, and every reader reaches its own instance of the key by
// the slot (an index into an array of its own) with no hash of its own.
// A slot is given to another key only once no one holds its key.
#ifndef ZORVEX_SRC_ENGINE_HISTORY_INSTANCE_REGISTRY_H
#define ZORVEX_SRC_ENGINE_HISTORY_INSTANCE_REGISTRY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/concurrency/lock.h"
#include "zorvex/types.h"

namespace ZORVEX::engine {

class InstanceRegistry {
    struct Entry {
        InstanceHandle_t handle;
        size_t holders = 0;
        uint32_t slot = 0;
    };
    using Keys = std::unordered_map<std::string, Entry>;

public:
    // One holder's claim on a key, given back when it is destroyed.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept ZORVEX_REQUIRES(engine_lock);
        ~Hold();
        const InstanceHandle_t& handle() const { return handle_; }
        uint32_t slot() const { return slot_; }
        // The key held; the registry's own copy.
        const std::string& key() const { return entry_->first; }

    private:
        friend class InstanceRegistry;
        Hold(InstanceRegistry& registry, Keys::value_type& entry)
            : registry_(&registry), entry_(&entry), handle_(entry.second.handle), slot_(entry.second.slot) {}
        void reset() noexcept ZORVEX_REQUIRES(engine_lock);

        InstanceRegistry* registry_ = nullptr;
        Keys::value_type* entry_ = nullptr;
        // A copy, so that naming the instance does not reach into the
        // registry: with many keys that is a cache miss per sample.
        InstanceHandle_t handle_;
        uint32_t slot_ = 0;
    };

    // What slot_of() answers for a key no one holds.
    static constexpr uint32_t no_slot = ~uint32_t(0);

    // Claims `key`, giving it a new handle when no one holds it. Nothing
    // changes if this throws.
    Hold hold(const std::string& key) ZORVEX_REQUIRES(engine_lock);
    // The slot of a held key; no_slot when no one holds it.
    uint32_t slot_of(const std::string& key) const ZORVEX_REQUIRES(engine_lock);
    // Every slot given so far is below this.
    uint32_t slots() const ZORVEX_REQUIRES(engine_lock) { return slot_count_; }
    // The handle of a held key; HANDLE_NIL when no one holds it.
    InstanceHandle_t handle_of(const std::string& key) const ZORVEX_REQUIRES(engine_lock);
    // The key a handle names; null when it names no held instance.
    const std::string* key_of(const InstanceHandle_t& handle) const ZORVEX_REQUIRES(engine_lock);

private:
    void release(Keys::value_type& entry) noexcept ZORVEX_REQUIRES(engine_lock);

    // Shared by the writers and readers of the topic name in the domain.
    Keys by_key_ ZORVEX_GUARDED_BY(engine_lock);
    std::unordered_map<uint64_t, Keys::value_type*> by_serial_ ZORVEX_GUARDED_BY(engine_lock);  // the same entries
    // The slots given back, for the next keys; room for every slot, so that
    // giving one back cannot fail.
    std::vector<uint32_t> free_slots_ ZORVEX_GUARDED_BY(engine_lock);
    uint32_t slot_count_ ZORVEX_GUARDED_BY(engine_lock) = 0;
};

}  // namespace ZORVEX::engine

#endif
