// Raising communication statuses: the status bit, the wait-set poke, and the
// call of the first listener (entity, parent, participant) that takes the
// status, which then sees the change counts and resets them.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_STATUSES_H
#define ZORVEX_SRC_ENGINE_ENTITIES_STATUSES_H

#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/concurrency/call_gate.h"
#include "engine/concurrency/deferred.h"
#include "engine/concurrency/lock.h"
#include "engine/entities/listener_slot.h"
#include "zorvex/listeners.h"
#include "zorvex/status.h"

namespace ZORVEX::engine {

class ReaderImpl;
class TopicImpl;
class WriterImpl;

// Calls `f(count, other_count)` for each change count of a status and the
// same count of `other`: the one place that knows which counts a status has.
template <class Status, class F>
void each_change_count(Status& s, const Status& other, F f) {
    if constexpr (std::is_same_v<Status, LivelinessChangedStatus>) {
        f(s.alive_count_change, other.alive_count_change);
        f(s.not_alive_count_change, other.not_alive_count_change);
    } else {
        f(s.total_count_change, other.total_count_change);
        if constexpr (std::is_same_v<Status, PublicationMatchedStatus> ||
                      std::is_same_v<Status, SubscriptionMatchedStatus>)
            f(s.current_count_change, other.current_count_change);
    }
}

// The change counts start over.
template <class Status>
void reset_changes(Status& s) {
    each_change_count(s, s, [](int32_t& count, int32_t) { count = 0; });
}

// Adds back the change counts `missed` took from the status when its
// listener call was queued, for a call that was never made.
template <class Status>
void restore_changes(Status& s, const Status& missed) {
    each_change_count(s, missed, [](int32_t& count, int32_t back) { count += back; });
}

// The listener that hears `kind` for this entity, or none.
HeldListener<DataWriterListener> listener_for(WriterImpl& writer, StatusKind kind) ZORVEX_REQUIRES(engine_lock);
HeldListener<DataReaderListener> listener_for(ReaderImpl& reader, StatusKind kind) ZORVEX_REQUIRES(engine_lock);
HeldListener<TopicListener> listener_for(TopicImpl& topic, StatusKind kind) ZORVEX_REQUIRES(engine_lock);

// A call of `listener` about `entity`, queued in `after`: it runs only while
// neither has been released since (the entity deleted, the listener
// replaced), inside both their gates. `call(listener, entity)` makes it.
//
// Queuing a call counts as telling the listener: the status bit and its
// change counts are reset then. So that no event is lost when the listener
// is replaced before the call is made, `missed(entity, call)` runs instead
// (with no lock held), and raises the event again: to the listener that
// takes it now, or into the entity's status for a condition or getter.
template <class Entity, class L, class Call, class Missed>
void call_about(std::shared_ptr<Entity> entity, HeldListener<L> heard, Deferred& after, Call call, Missed missed) {
    after.call([entity = std::move(entity), listener = std::move(heard.listener), gate = heard.gate,
                call = std::move(call), missed = std::move(missed)]() mutable {
        {
            const Passage passage(&entity->callbacks_, gate);
            if (passage.open()) return call(*listener, entity.get());
        }
        missed(*entity, call);
    });
}

// A status change as a listener hears it.
template <class Status, class E, class L>
struct Report {
    Status copy;
    void (L::*callback)(E*, const Status&);
    void operator()(L& listener, E* entity) const { (listener.*callback)(entity, copy); }
};

template <class Owner, class Status, class E, class L>
void raise(Owner& owner, StatusKind kind, Status& status, void (L::*callback)(E*, const Status&),
           Deferred& after, Status&& copy) ZORVEX_REQUIRES(engine_lock);

// The call of `missed` was never made: its change counts count again and
// the change is raised anew. Should that need memory there is not, the
// status keeps the change and nobody is called.
template <class Owner, class Status, class E, class L>
void raise_again(Owner& owner, StatusKind kind, Status& status, Report<Status, E, L>& missed)
    ZORVEX_EXCLUDES(engine_lock) {
    Deferred after;
    {
        Guard g;
        if (owner.deleted_) return;
        restore_changes(status, missed.copy);
        try {
            after.reserve(1, 0);
            raise(owner, kind, status, missed.callback, after, std::move(missed.copy));
        } catch (const std::bad_alloc&) {
            owner.status_changes_ |= kind;
            after.poke(owner);
        }
    }
    after.run();
}

// `copy` becomes the status the listener hears. For a status whose copy
// allocates, the caller hands in one with room enough, made before anything
// changed; with room reserved in `after`, raising then cannot fail.
template <class Owner, class Status, class E, class L>
void raise(Owner& owner, StatusKind kind, Status& status, void (L::*callback)(E*, const Status&),
           Deferred& after, Status&& copy) ZORVEX_REQUIRES(engine_lock) {
    if (owner.deleted_) return;  // no callback for an entity on its way out
    owner.status_changes_ |= kind;
    after.poke(owner);
    HeldListener<L> heard = listener_for(owner, kind);
    if (!heard) return;
    copy = status;
    using Told = Report<Status, E, L>;
    call_about(owner.shared_from_this(), std::move(heard), after, Told{std::move(copy), callback},
               [kind, &status](Owner& o, Told& missed) { raise_again(o, kind, status, missed); });
    // Queued: the listener hears the change counts, which start over.
    owner.status_changes_ &= ~kind;
    reset_changes(status);
}

template <class Owner, class Status, class E, class L>
void raise(Owner& owner, StatusKind kind, Status& status, void (L::*callback)(E*, const Status&),
           Deferred& after) ZORVEX_REQUIRES(engine_lock) {
    static_assert(std::is_nothrow_copy_constructible_v<Status>, "hand in a copy made ahead");
    raise(owner, kind, status, callback, after, Status(status));
}

// A status getter: the caller's copy, then the change counts start over.
template <class Owner, class Status>
void read_status(Owner& owner, StatusKind kind, Status& status, Status& out) ZORVEX_REQUIRES(engine_lock) {
    out = status;
    reset_changes(status);
    owner.status_changes_ &= ~kind;
}

// New data in the readers [first, last): DATA_ON_READERS on each of their
// subscribers when a subscriber or participant listener takes it,
// DATA_AVAILABLE on the readers otherwise.
void data_arrived(ReaderImpl* const* first, ReaderImpl* const* last, Deferred& after) ZORVEX_REQUIRES(engine_lock);
inline void data_arrived(std::initializer_list<ReaderImpl*> readers, Deferred& after) ZORVEX_REQUIRES(engine_lock) {
    data_arrived(readers.begin(), readers.end(), after);
}

// Queues `heard`'s on_data_available about `reader`, which counts as telling
// of its data: the reader's DATA_AVAILABLE and its subscriber's
// DATA_ON_READERS are reset. Room for the call is reserved in `after`.
void tell_data_available(ReaderImpl& reader, HeldListener<DataReaderListener> heard, Deferred& after)
    ZORVEX_REQUIRES(engine_lock);

// The listener calls a change to the reader can queue (a rejection, new
// data), to reserve before the change is made. Each reader keeps the
// answer until a listener changes anywhere (listeners_changed).
size_t calls_per_change(ReaderImpl& reader) ZORVEX_REQUIRES(engine_lock);

}  // namespace ZORVEX::engine

#endif
