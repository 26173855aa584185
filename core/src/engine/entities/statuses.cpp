#include "engine/entities/statuses.h"

#include <algorithm>

#include "common/inline_vector.h"

#include "engine/concurrency/lock.h"
#include "engine/entities/participant.h"
#include "engine/entities/publisher.h"
#include "engine/entities/reader.h"
#include "engine/entities/subscriber.h"
#include "engine/entities/topic.h"
#include "engine/entities/writer.h"

namespace ZORVEX::engine {

HeldListener<DataWriterListener> listener_for(WriterImpl& w, StatusKind kind) {
    if (w.listener_.takes(kind)) return w.listener_.held();
    if (w.publisher_.listener_.takes(kind)) return w.publisher_.listener_.held();
    auto& p = w.publisher_.participant_.listener_;
    if (p.takes(kind)) return p.held();
    return {};
}

HeldListener<DataReaderListener> listener_for(ReaderImpl& r, StatusKind kind) {
    if (r.listener_.takes(kind)) return r.listener_.held();
    if (r.subscriber_.listener_.takes(kind)) return r.subscriber_.listener_.held();
    auto& p = r.subscriber_.participant_.listener_;
    if (p.takes(kind)) return HeldListener<SubscriberListener>(p.held());
    return {};
}

HeldListener<TopicListener> listener_for(TopicImpl& t, StatusKind kind) {
    if (t.listener_.takes(kind)) return t.listener_.held();
    auto& p = t.participant_.listener_;
    if (p.takes(kind)) return p.held();
    return {};
}

namespace {

HeldListener<SubscriberListener> on_readers_listener(SubscriberImpl& s) ZORVEX_REQUIRES(engine_lock) {
    if (s.listener_.takes(DATA_ON_READERS_STATUS)) return s.listener_.held();
    auto& p = s.participant_.listener_;
    if (p.takes(DATA_ON_READERS_STATUS)) return p.held();
    return {};
}

// Whether some listener hears `kind` for the reader, found as listener_for
// finds it but without taking a share of it.
bool heard(ReaderImpl& r, StatusKind kind) ZORVEX_REQUIRES(engine_lock) {
    return r.listener_.takes(kind) || r.subscriber_.listener_.takes(kind) ||
           r.subscriber_.participant_.listener_.takes(kind);
}
bool heard_on_readers(SubscriberImpl& s) ZORVEX_REQUIRES(engine_lock) {
    return s.listener_.takes(DATA_ON_READERS_STATUS) || s.participant_.listener_.takes(DATA_ON_READERS_STATUS);
}

// Moved on by every change of a listener, under the engine lock; plain data,
// so that exit destroys nothing a thread may still read.
uint64_t& listener_epoch() noexcept ZORVEX_REQUIRES(engine_lock) {
    static uint64_t epoch = 1;
    return epoch;
}

// Whether no listener hears the reader's data or rejections, as
// calls_per_change() last found with the listeners as they are.
bool hears_nothing(const ReaderImpl& r) noexcept ZORVEX_REQUIRES(engine_lock) {
    return r.calls_known_at_ == listener_epoch() && r.calls_per_change_ == 0;
}

void data_arrived_at(SubscriberImpl& s, ReaderImpl* const* first, ReaderImpl* const* last, Deferred& after)
    ZORVEX_REQUIRES(engine_lock);

// The data of a reader whose on_data_available was missed (its listener
// replaced first) is raised again, unless it has been read since.
void tell_data_again(ReaderImpl& r) ZORVEX_EXCLUDES(engine_lock) {
    Deferred after;
    {
        Guard g;
        if (r.deleted_ || !r.history_.any(NOT_READ_SAMPLE_STATE, ANY_VIEW_STATE, ANY_INSTANCE_STATE)) return;
        try {
            after.reserve(calls_per_change(r), 0);
            ReaderImpl* const reader = &r;
            data_arrived_at(r.subscriber_, &reader, &reader + 1, after);
        } catch (const std::bad_alloc&) {
            r.status_changes_ |= DATA_AVAILABLE_STATUS;
            r.subscriber_.status_changes_ |= DATA_ON_READERS_STATUS;
            after.poke(r);
            after.poke(r.subscriber_);
        }
    }
    after.run();
}

// The same for a subscriber's missed on_data_on_readers: its readers with
// data nobody has been told of or read.
void tell_readers_again(SubscriberImpl& s) ZORVEX_EXCLUDES(engine_lock) {
    Deferred after;
    {
        Guard g;
        if (s.deleted_) return;
        try {
            InlineVector<ReaderImpl*, 8> fresh;
            size_t calls = 1;
            for (auto& r : s.readers_) {
                if (!(r->status_changes_ & DATA_AVAILABLE_STATUS)) continue;
                fresh.emplace_back(r.get());
                calls += calls_per_change(*r);
            }
            if (fresh.empty()) return;
            after.reserve(calls, 0);
            data_arrived_at(s, fresh.begin(), fresh.end(), after);
        } catch (const std::bad_alloc&) {
            s.status_changes_ |= DATA_ON_READERS_STATUS;
            after.poke(s);
        }
    }
    after.run();
}

// The readers of `s` among [first, last) have new data.
void data_arrived_at(SubscriberImpl& s, ReaderImpl* const* first, ReaderImpl* const* last, Deferred& after)
    ZORVEX_REQUIRES(engine_lock) {
    s.status_changes_ |= DATA_ON_READERS_STATUS;
    after.poke(s);
    const bool on_readers = heard_on_readers(s);
    for (ReaderImpl* const* it = first; it != last; ++it) {
        ReaderImpl& r = **it;
        if (&r.subscriber_ != &s) continue;
        r.status_changes_ |= DATA_AVAILABLE_STATUS;
        after.poke(r);
        if (on_readers || hears_nothing(r) || !heard(r, DATA_AVAILABLE_STATUS)) continue;
        if (auto heard = listener_for(r, DATA_AVAILABLE_STATUS)) tell_data_available(r, std::move(heard), after);
    }
    if (on_readers) {
        call_about(s.shared_from_this(), on_readers_listener(s), after,
                   [](SubscriberListener& l, SubscriberImpl* subscriber) { l.on_data_on_readers(subscriber); },
                   [](SubscriberImpl& subscriber, auto&) { tell_readers_again(subscriber); });
        s.status_changes_ &= ~DATA_ON_READERS_STATUS;
    }
}

}  // namespace

void data_arrived(ReaderImpl* const* first, ReaderImpl* const* last, Deferred& after) {
    // The caller reserved calls_per_change() for each reader, so queuing
    // the listener calls cannot fail once the histories have changed.
    for (ReaderImpl* const* it = first; it != last; ++it) {
        SubscriberImpl& s = (*it)->subscriber_;
        const bool seen = std::any_of(first, it, [&](ReaderImpl* r) { return &r->subscriber_ == &s; });
        if (!seen) data_arrived_at(s, it, last, after);
    }
}

void tell_data_available(ReaderImpl& r, HeldListener<DataReaderListener> heard, Deferred& after) {
    call_about(r.shared_from_this(), std::move(heard), after,
               [](DataReaderListener& l, ReaderImpl* reader) { l.on_data_available(reader); },
               [](ReaderImpl& reader, auto&) { tell_data_again(reader); });
    r.status_changes_ &= ~DATA_AVAILABLE_STATUS;
    r.subscriber_.status_changes_ &= ~DATA_ON_READERS_STATUS;
}

void listeners_changed() noexcept { ++listener_epoch(); }

size_t calls_per_change(ReaderImpl& r) {
    if (r.calls_known_at_ == listener_epoch()) return r.calls_per_change_;
    const bool hears_data = heard_on_readers(r.subscriber_) || heard(r, DATA_AVAILABLE_STATUS);
    r.calls_per_change_ = (heard(r, SAMPLE_REJECTED_STATUS) ? 1 : 0) + (hears_data ? 1 : 0);
    r.calls_known_at_ = listener_epoch();
    return r.calls_per_change_;
}

}  // namespace ZORVEX::engine
