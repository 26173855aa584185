/*
 * Decides for each writer and reader of one domain whether the pair is unrelated, matched or
 * incompatible, and brings their matched and incompatible lists and statuses into line with that.
 * rematch() gathers the other side's endpoints, and plan_settle() judges each pair and reserves in
 * the Plan all the room settle() will use: list entries, policy counts, deferred calls and a
 * durable replay. settle_at_commit() then queues one step that applies every pairing under the
 * engine lock, where nothing may fail. Status changes are raised into the plan's Deferred calls,
 * not run here. unmatch_all() is the no-fail teardown and needs prepare_unmatch_all() to have
 * reserved its calls first.
 */
#include "engine/matching/matching.h"

#include <algorithm>

#include "common/clock.h"
#include "engine/concurrency/lock.h"
#include "engine/concurrency/plan.h"
#include "engine/entities/participant.h"
#include "engine/entities/publisher.h"
#include "engine/entities/reader.h"
#include "engine/entities/statuses.h"
#include "engine/entities/subscriber.h"
#include "engine/entities/topic.h"
#include "engine/entities/writer.h"
#include "engine/matching/qos_rules.h"

namespace ZORVEX::engine {

namespace {

template <class T>
bool contains(const std::vector<T*>& v, const T* x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Drops every copy of `x` and keeps the others in order; an absent `x` changes nothing.
template <class T>
void remove(std::vector<T*>& v, const T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// An unrelated pair is neither matched nor counted; an incompatible one is counted once, as long
// as it stays incompatible.
enum class Verdict { unrelated, incompatible, matched };

// The cheaper checks come first: disabled or deleted endpoints, different domains (compared by
// address), topic name, type name or layout, then partitions. Only a pair that passes them all has
// its QoS compared, and only then is `policies` written, so an unrelated pair leaves it as it was.
Verdict judge(const WriterImpl& w, const ReaderImpl& r, std::vector<QosPolicyId_t>& policies)
    ZORVEX_REQUIRES(engine_lock) {
    if (!w.enabled_ || !r.enabled_ || w.deleted_ || r.deleted_) return Verdict::unrelated;
    if (&w.publisher_.participant_.domain_ != &r.subscriber_.participant_.domain_) return Verdict::unrelated;
    if (w.topic_.name_ != r.topic_.name_ || w.topic_.type_name_ != r.topic_.type_name_ ||
        !same_layout(w.topic_.type_, r.topic_.type_))
        return Verdict::unrelated;
    if (!qos::partitions_meet(w.publisher_.qos_.partition, r.subscriber_.qos_.partition))
        return Verdict::unrelated;
    policies = qos::incompatible_policies(w.qos_, w.publisher_.qos_, r.qos_, r.subscriber_.qos_);
    return policies.empty() ? Verdict::matched : Verdict::incompatible;
}

// Needs at least one policy, since back() is read. Each id's count rises by one, and an id not yet
// listed is inserted at its sorted place, so the list stays ordered by policy_id: ids {4, 2} into
// [{2,1}] give [{2,2},{4,1}], with last_policy_id 2.
template <class Status>
void count_policies(Status& s, const std::vector<QosPolicyId_t>& policies) {
    ++s.total_count;
    ++s.total_count_change;
    s.last_policy_id = policies.back();
    for (QosPolicyId_t id : policies) {
        auto it = std::find_if(s.policies.begin(), s.policies.end(),
                               [id](const QosPolicyCount& c) { return c.policy_id == id; });
        if (it == s.policies.end())
            it = s.policies.insert(
                std::upper_bound(s.policies.begin(), s.policies.end(), id,
                                 [](QosPolicyId_t i, const QosPolicyCount& c) { return i < c.policy_id; }),
                QosPolicyCount{id, 0});
        ++it->count;
    }
}

// What settling one writer-reader pair changes, found while the plan is
// made, with room for it already made.
struct Pairing {
    Pairing(WriterImpl& writer, ReaderImpl& reader) : w(&writer), r(&reader) {}

    WriterImpl* w;
    ReaderImpl* r;
    Verdict verdict = Verdict::unrelated;
    bool matched = false;  // before the change
    bool counted = false;  // as incompatible, before the change
    std::vector<QosPolicyId_t> policies;
    OfferedIncompatibleQosStatus offered;  // room for the statuses the listeners hear
    RequestedIncompatibleQosStatus requested;
    WriterImpl::Replay replay;  // the writer's durable samples, for a durable reader

    // Each change compares the new verdict with the state found before, so one pair may have two:
    // a matched pair now judged incompatible both disconnects and counts.
    bool connects() const { return verdict == Verdict::matched && !matched; }
    bool disconnects() const { return verdict != Verdict::matched && matched; }
    bool counts() const { return verdict == Verdict::incompatible && !counted; }
    bool uncounts() const { return verdict != Verdict::incompatible && counted; }
};

// The calls a match or an unmatch queues: three statuses, and new data.
constexpr size_t calls_per_match = 4;

// Appends to both matched lists within the room plan_settle() reserved, raises three statuses,
// then hands replay_to() the Pairing's replay, which is left default-made unless both sides are
// durable.
void connect(WriterImpl& w, ReaderImpl& r, const WriterImpl::Replay& replay, Deferred& after) noexcept
    ZORVEX_REQUIRES(engine_lock) {
    w.matched_.push_back(&r);
    r.matched_.push_back(&w);
    auto& ws = w.matched_status_;
    ++ws.total_count, ++ws.total_count_change, ++ws.current_count, ++ws.current_count_change;
    ws.last_subscription_handle = r.handle_;
    raise(w, PUBLICATION_MATCHED_STATUS, ws, &DataWriterListener::on_publication_matched, after);
    auto& rs = r.matched_status_;
    ++rs.total_count, ++rs.total_count_change, ++rs.current_count, ++rs.current_count_change;
    rs.last_publication_handle = w.handle_;
    raise(r, SUBSCRIPTION_MATCHED_STATUS, rs, &DataReaderListener::on_subscription_matched, after);
    auto& live = r.liveliness_status_;
    ++live.alive_count, ++live.alive_count_change;
    live.last_publication_handle = w.handle_;
    raise(r, LIVELINESS_CHANGED_STATUS, live, &DataReaderListener::on_liveliness_changed, after);
    w.replay_to(r, replay, after);
}

// A deleted reader's history is never read again: it is not told.
void disconnect(WriterImpl& w, ReaderImpl& r, Deferred& after) noexcept ZORVEX_REQUIRES(engine_lock) {
    // Only the current and alive counts fall; the total counts keep the match.
    remove(w.matched_, &r);
    remove(r.matched_, &w);
    auto& ws = w.matched_status_;
    --ws.current_count, --ws.current_count_change;
    ws.last_subscription_handle = r.handle_;
    raise(w, PUBLICATION_MATCHED_STATUS, ws, &DataWriterListener::on_publication_matched, after);
    auto& rs = r.matched_status_;
    --rs.current_count, --rs.current_count_change;
    rs.last_publication_handle = w.handle_;
    raise(r, SUBSCRIPTION_MATCHED_STATUS, rs, &DataReaderListener::on_subscription_matched, after);
    auto& live = r.liveliness_status_;
    --live.alive_count, --live.alive_count_change;
    live.last_publication_handle = w.handle_;
    raise(r, LIVELINESS_CHANGED_STATUS, live, &DataReaderListener::on_liveliness_changed, after);
    // The reader is told of new data only when writer_gone() answers true, and never when it is
    // deleted.
    if (!r.deleted_ && r.history_.writer_gone(w.handle_, clock_now())) data_arrived({&r}, after);
    room_was_freed();  // a writer held back by this reader need not wait for it any more
}

// Works out what settle() changes for the pair and makes room for it.
void plan_settle(WriterImpl& w, ReaderImpl& r, std::vector<Pairing>& pairings, Plan& plan)
    ZORVEX_REQUIRES(engine_lock) {
    Pairing p(w, r);
    p.verdict = judge(w, r, p.policies);
    p.matched = contains(w.matched_, &r);
    p.counted = contains(w.incompatible_, &r);
    // A pair with nothing to change adds no Pairing and reserves nothing.
    if (!p.connects() && !p.disconnects() && !p.counts() && !p.uncounts()) return;
    size_t calls = 0;
    if (p.connects()) {
        plan.room(w.matched_, 1);
        plan.room(r.matched_, 1);
        calls += calls_per_match;
        // Both sides must be at least transient-local. The durable samples are taken while
        // planning and prepare_replay() reserves for them, so connect() only uses what is ready.
        if (w.qos_.durability.kind >= TRANSIENT_LOCAL_DURABILITY_QOS &&
            r.qos_.durability.kind >= TRANSIENT_LOCAL_DURABILITY_QOS) {
            p.replay = w.durable_samples();
            w.prepare_replay(r, p.replay, plan);
        }
    }
    if (p.disconnects()) {
        calls += calls_per_match;
        // A deleted reader's history gets no room, as disconnect() leaves it untouched.
        if (!r.deleted_) {
            plan.room_in(r);
            r.history_.prepare_writer_gone(w.handle_);
        }
    }
    if (p.counts()) {
        plan.room(w.incompatible_, 1);
        plan.room(r.incompatible_, 1);
        plan.room(w.incompatible_status_.policies, p.policies.size());
        plan.room(r.incompatible_status_.policies, p.policies.size());
        // The listeners' copies get the capacity just reserved for the status lists, room for
        // every policy once this pair is counted.
        p.offered.policies.reserve(w.incompatible_status_.policies.capacity());
        p.requested.policies.reserve(r.incompatible_status_.policies.capacity());
        calls += 2;
    }
    // Every deferred call that settle() may raise for this pair is reserved here: four for a match
    // or an unmatch, and two for the incompatible statuses.
    plan.after().reserve(calls, 0);
    pairings.push_back(std::move(p));
}

// Connect and disconnect exclude each other, as do count and uncount, but a pair may disconnect
// and count in the same settle.
void settle(Pairing& p, Deferred& after) noexcept ZORVEX_REQUIRES(engine_lock) {
    WriterImpl& w = *p.w;
    ReaderImpl& r = *p.r;
    if (p.connects()) connect(w, r, p.replay, after);
    if (p.disconnects()) disconnect(w, r, after);
    if (p.counts()) {
        w.incompatible_.push_back(&r);
        r.incompatible_.push_back(&w);
        count_policies(w.incompatible_status_, p.policies);
        raise(w, OFFERED_INCOMPATIBLE_QOS_STATUS, w.incompatible_status_,
              &DataWriterListener::on_offered_incompatible_qos, after, std::move(p.offered));
        count_policies(r.incompatible_status_, p.policies);
        raise(r, REQUESTED_INCOMPATIBLE_QOS_STATUS, r.incompatible_status_,
              &DataReaderListener::on_requested_incompatible_qos, after, std::move(p.requested));
    } else if (p.uncounts()) {
        remove(w.incompatible_, &r);
        remove(r.incompatible_, &w);
    }
}

// With no pairings nothing is queued. The step owns the pairings and refers to the plan's own
// Deferred, so the listeners' calls go out with the rest of the plan's.
void settle_at_commit(std::vector<Pairing>&& pairings, Plan& plan) {
    if (pairings.empty()) return;
    plan.then([pairings = std::move(pairings), &after = plan.after()]() ZORVEX_REQUIRES(engine_lock) mutable {
        for (Pairing& p : pairings) settle(p, after);
    });
}

// Visits each participant's writers and then its readers, disabled and deleted ones included;
// judge() sorts those out.
template <class F>
void for_each_endpoint_of(Domain& domain, F&& f) ZORVEX_REQUIRES(engine_lock) {
    for (ParticipantImpl* p : domain.participants) {
        for (auto& pub : p->publishers_)
            for (auto& w : pub->writers_) f(*w);
        for (auto& sub : p->subscribers_)
            for (auto& r : sub->readers_) f(*r);
    }
}

}  // namespace

// Every reader of the writer's domain is judged against `w`, the readers of the writer's own
// participant among them.
void rematch(WriterImpl& w, Plan& plan) {
    std::vector<ReaderImpl*> readers;
    for_each_endpoint_of(w.publisher_.participant_.domain_, [&](auto& e) {
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, ReaderImpl>) readers.push_back(&e);
    });
    std::vector<Pairing> pairings;
    for (ReaderImpl* r : readers) plan_settle(w, *r, pairings, plan);
    settle_at_commit(std::move(pairings), plan);
}

void rematch(ReaderImpl& r, Plan& plan) {
    std::vector<WriterImpl*> writers;
    for_each_endpoint_of(r.subscriber_.participant_.domain_, [&](auto& e) {
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, WriterImpl>) writers.push_back(&e);
    });
    std::vector<Pairing> pairings;
    for (WriterImpl* w : writers) plan_settle(*w, r, pairings, plan);
    settle_at_commit(std::move(pairings), plan);
}

// Reserves calls_per_match calls for each matched reader, e.g. 12 for three, the most
// unmatch_all() raises; incompatible pairs raise nothing there.
void prepare_unmatch_all(WriterImpl& w, Deferred& after) { after.reserve(calls_per_match * w.matched_.size(), 0); }

void prepare_unmatch_all(ReaderImpl& r, Deferred& after) { after.reserve(calls_per_match * r.matched_.size(), 0); }

// Each disconnect() removes the back reader from w.matched_, so the loop ends. Incompatible pairs
// are then dropped from both sides without any status.
void unmatch_all(WriterImpl& w, Deferred& after) noexcept {
    while (!w.matched_.empty()) disconnect(w, *w.matched_.back(), after);
    for (ReaderImpl* r : w.incompatible_) remove(r->incompatible_, &w);
    w.incompatible_.clear();
}

// The same for a reader, with the writer taken from the back of r.matched_ each time.
void unmatch_all(ReaderImpl& r, Deferred& after) noexcept {
    while (!r.matched_.empty()) disconnect(*r.matched_.back(), r, after);
    for (WriterImpl* w : r.incompatible_) remove(w->incompatible_, &r);
    r.incompatible_.clear();
}

}  // namespace ZORVEX::engine
