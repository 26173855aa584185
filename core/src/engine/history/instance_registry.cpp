/*
 * Gives out and takes back claims on a topic's keys: hold() makes an entry in both maps (by key
 * and by handle serial) with a slot reused from free_slots_ or a new one, and counts its holders.
 * Each Hold returns its claim through release() when reset or destroyed, and the last holder's
 * release forgets the key and frees its slot. The lookups only read those maps.
 */
#include "engine/history/instance_registry.h"

#include <algorithm>
#include <utility>

#include "engine/concurrency/lock.h"
#include "engine/entities/handles.h"

namespace ZORVEX::engine {

// The moved-from hold is left with no registry, so its destructor releases nothing.
InstanceRegistry::Hold::Hold(Hold&& other) noexcept
    : registry_(std::exchange(other.registry_, nullptr)),
      entry_(std::exchange(other.entry_, nullptr)),
      handle_(std::exchange(other.handle_, HANDLE_NIL)),
      slot_(other.slot_) {}

InstanceRegistry::Hold& InstanceRegistry::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // This hold's own claim is given back before it takes over the other's.
        reset();
        registry_ = std::exchange(other.registry_, nullptr);
        entry_ = std::exchange(other.entry_, nullptr);
        handle_ = std::exchange(other.handle_, HANDLE_NIL);
        slot_ = other.slot_;
    }
    return *this;
}

// Holds go with the instances that own them, under the engine lock; one
// left in an entity released once its operation is over takes the lock.
InstanceRegistry::Hold::~Hold() {
    if (registry_ == nullptr) return;
    if (holding()) {
        reset();
    } else {
        Guard g;
        reset();
    }
}

void InstanceRegistry::Hold::reset() noexcept {
    if (registry_ == nullptr) return;
    registry_->release(*entry_);
    registry_ = nullptr;
    entry_ = nullptr;
    handle_ = HANDLE_NIL;
}

InstanceRegistry::Hold InstanceRegistry::hold(const std::string& key) {
    auto found = by_key_.find(key);
    if (found == by_key_.end()) {
        // Makes room ahead so that release()'s push_back cannot throw: with capacity 16 and
        // slot_count_ 16, it reserves 32.
        if (free_slots_.capacity() <= slot_count_) free_slots_.reserve(std::max<size_t>(16, 2 * size_t(slot_count_)));
        found = by_key_.emplace(key, Entry{new_handle(), 0, 0}).first;
        try {
            by_serial_.emplace(serial_of(found->second.handle), &*found);
        } catch (...) {
            by_key_.erase(found);
            throw;
        }
        // A slot is given only after both inserts have succeeded, so a throw leaves the slot count
        // and free slots untouched.
        if (free_slots_.empty()) {
            found->second.slot = slot_count_++;
        } else {
            found->second.slot = free_slots_.back();
            free_slots_.pop_back();
        }
    }
    ++found->second.holders;
    return Hold(*this, *found);
}

void InstanceRegistry::release(Keys::value_type& entry) noexcept {
    if (--entry.second.holders > 0) return;
    free_slots_.push_back(entry.second.slot);  // within the room hold() made
    by_serial_.erase(serial_of(entry.second.handle));
    // `entry` lives in by_key_, so this erase comes last, after its slot and handle are read.
    by_key_.erase(by_key_.find(entry.first));
}

uint32_t InstanceRegistry::slot_of(const std::string& key) const {
    auto found = by_key_.find(key);
    return found == by_key_.end() ? no_slot : found->second.slot;
}

InstanceHandle_t InstanceRegistry::handle_of(const std::string& key) const {
    auto found = by_key_.find(key);
    return found == by_key_.end() ? HANDLE_NIL : found->second.handle;
}

const std::string* InstanceRegistry::key_of(const InstanceHandle_t& handle) const {
    auto found = by_serial_.find(serial_of(handle));
    if (found == by_serial_.end()) return nullptr;
    ++handle_probes;
    // A matching serial alone is not enough; the whole handle must match.
    return found->second->second.handle == handle ? &found->second->first : nullptr;
}

}  // namespace ZORVEX::engine
