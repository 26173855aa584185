// A data reader: its history, its loans, its read conditions, its matches
// and statuses.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_READER_H
#define ZORVEX_SRC_ENGINE_ENTITIES_READER_H

#include <memory>
#include <vector>

#include "engine/entities/entity_base.h"
#include "engine/entities/listener_slot.h"
#include "engine/history/instance_change.h"
#include "engine/history/reader_history.h"
#include "zorvex/conditions.h"
#include "zorvex/subscription.h"

namespace ZORVEX::engine {

class Plan;
class SubscriberImpl;
class TopicImpl;
class WriterImpl;

// A writer's change comes in under the engine lock through prepare_receive, then holds_back, then
// receive. The application gets data back through read, take and the next-sample calls. Lent
// values stay counted in loans_out_ until return_loan. Deletion is prepare_retire followed by
// retire.
class ReaderImpl final : public EntityBase<DataReader>, public std::enable_shared_from_this<ReaderImpl> {
public:
    ReaderImpl(SubscriberImpl& subscriber, TopicImpl& topic, const DataReaderQos& qos,
               HeldListener<DataReaderListener> listener, StatusMask mask);
    // Detaches each condition from the wait-set hub in the body, which runs before any member,
    // history_ included, is destroyed.
    ~ReaderImpl() override;

    ReturnCode_t enable() override;
    // Lends copies and marks the selection read. Passing one sequence for both arguments, or a
    // max_samples below LENGTH_UNLIMITED, gives BAD_PARAMETER. An empty selection gives NO_DATA
    // with both lengths set to 0. A sequence that cannot grow to the selection's size with live
    // cells gives ERROR.
    ReturnCode_t read(SequenceBase& data_values, SequenceBase& sample_infos, int32_t max_samples,
                      SampleStateMask sample_states, ViewStateMask view_states,
                      InstanceStateMask instance_states) override;
    // Like read, but lends the stored samples where no other loan holds them and copies otherwise.
    // It then hands the selection over, freeing room in the history.
    ReturnCode_t take(SequenceBase& data_values, SequenceBase& sample_infos, int32_t max_samples,
                      SampleStateMask sample_states, ViewStateMask view_states,
                      InstanceStateMask instance_states) override;
    // Selects at most one not-read sample of any view or instance state and copies it into data. A
    // null data gives BAD_PARAMETER.
    ReturnCode_t read_next_sample(void* data, SampleInfo& sample_info) override;
    ReturnCode_t take_next_sample(void* data, SampleInfo& sample_info) override;
    // A value not lent by this reader, or listed twice, fails the whole return with
    // PRECONDITION_NOT_MET, and the values already removed are added back.
    ReturnCode_t return_loan(SequenceBase& data_values, SequenceBase& sample_infos) override;
    // The key is key_size bytes at key_offset inside instance_data. With key_offset 4 and key_size
    // 8, it is bytes 4 to 11. Null data or a deleted reader gives HANDLE_NIL.
    InstanceHandle_t lookup_instance(const void* instance_data) override;
    ReturnCode_t get_key_value(void* key_holder, const InstanceHandle_t& handle) override;
    // Room in conditions_ is reserved before the condition is made, so the push cannot throw and
    // leave it unlisted. A deleted reader gives null.
    ReadCondition* create_readcondition(SampleStateMask sample_states, ViewStateMask view_states,
                                        InstanceStateMask instance_states) override;
    QueryCondition* create_querycondition(SampleStateMask sample_states, ViewStateMask view_states,
                                          InstanceStateMask instance_states, const std::string& query_expression,
                                          const std::vector<std::string>& query_parameters) override;
    // The condition is handed to a Deferred and released only after the engine lock is dropped. A
    // condition not made by this reader gives PRECONDITION_NOT_MET.
    ReturnCode_t delete_readcondition(ReadCondition* condition) override;
    ReturnCode_t get_liveliness_changed_status(LivelinessChangedStatus& status) override;
    ReturnCode_t get_requested_deadline_missed_status(RequestedDeadlineMissedStatus& status) override;
    ReturnCode_t get_requested_incompatible_qos_status(RequestedIncompatibleQosStatus& status) override;
    ReturnCode_t get_sample_lost_status(SampleLostStatus& status) override;
    ReturnCode_t get_sample_rejected_status(SampleRejectedStatus& status) override;
    ReturnCode_t get_subscription_matched_status(SubscriptionMatchedStatus& status) override;
    TopicDescription* get_topicdescription() override;
    Subscriber* get_subscriber() override;
    ReturnCode_t delete_contained_entities() override;
    ReturnCode_t wait_for_historical_data(const Duration_t& max_wait) override;
    ReturnCode_t get_matched_publication_data(PublicationBuiltinTopicData& publication_data,
                                              const InstanceHandle_t& publication_handle) override;
    ReturnCode_t get_matched_publications(std::vector<InstanceHandle_t>& publication_handles) override;
    ReturnCode_t set_qos(const DataReaderQos& qos) override;
    ReturnCode_t get_qos(DataReaderQos& qos) override;
    ReturnCode_t set_listener(DataReaderListener* listener, const StatusMask& mask) override;
    DataReaderListener* get_listener() override;

    // Under the engine lock.
    void enable_locked(Plan& plan) ZORVEX_REQUIRES(engine_lock);
    // Room for a writer's change, made before anything changes; the caller
    // drops the room in history_ once its operation is over.
    void prepare_receive(const InstanceChange& change) ZORVEX_REQUIRES(engine_lock);
    // Whether the reader, being reliable, has no room for `change` now: its
    // writer waits.
    bool holds_back(const InstanceChange& change) const noexcept ZORVEX_REQUIRES(engine_lock);
    // Takes in a prepared change; true when the reader's data changed.
    bool receive(const InstanceChange& change, Deferred& after) noexcept ZORVEX_REQUIRES(engine_lock);
    // Before deletion: unmatches and hands its conditions to `after`. It
    // cannot fail once prepared.
    void prepare_retire(Deferred& after) ZORVEX_REQUIRES(engine_lock);
    // Marks the reader deleted, unmatches it, empties its history, drops one user of the topic and
    // gives every condition to `after`.
    void retire(Deferred& after) noexcept ZORVEX_REQUIRES(engine_lock);

    SubscriberImpl& subscriber_;
    TopicImpl& topic_;
    DataReaderQos qos_ ZORVEX_GUARDED_BY(engine_lock);
    ListenerSlot<DataReaderListener> listener_;
    SubscriptionMatchedStatus matched_status_ ZORVEX_GUARDED_BY(engine_lock);
    RequestedIncompatibleQosStatus incompatible_status_ ZORVEX_GUARDED_BY(engine_lock);
    SampleRejectedStatus rejected_status_ ZORVEX_GUARDED_BY(engine_lock);
    SampleLostStatus lost_status_ ZORVEX_GUARDED_BY(engine_lock);
    LivelinessChangedStatus liveliness_status_ ZORVEX_GUARDED_BY(engine_lock);
    RequestedDeadlineMissedStatus deadline_missed_status_ ZORVEX_GUARDED_BY(engine_lock);
    std::vector<WriterImpl*> matched_ ZORVEX_GUARDED_BY(engine_lock);
    std::vector<WriterImpl*> incompatible_ ZORVEX_GUARDED_BY(engine_lock);
    ReaderHistory history_ ZORVEX_GUARDED_BY(engine_lock);
    size_t loans_out_ ZORVEX_GUARDED_BY(engine_lock) = 0;  // values lent and not back, in topic_.loans_
    // The pointers returned by the create calls point into these, and they stay owned here until
    // delete_readcondition, delete_contained_entities or retire releases them.
    std::vector<std::shared_ptr<ReadCondition>> conditions_ ZORVEX_GUARDED_BY(engine_lock);

private:
    // The ownership strengths of the matched writers, as their QoS holds
    // them now.
    struct MatchedStrengths final : ReaderHistory::Strengths {
        explicit MatchedStrengths(const std::vector<WriterImpl*>& matched) : writers(matched) {}
        int32_t of(const InstanceHandle_t& writer) const noexcept override ZORVEX_REQUIRES(engine_lock);
        // A reference to matched_, so strengths follow the matches as they stand. For a writer not
        // in the list, of() gives the lowest int32_t value.
        const std::vector<WriterImpl*>& writers ZORVEX_GUARDED_BY(engine_lock);
    };

    ReturnCode_t lend(SequenceBase& data_values, SequenceBase& sample_infos, int32_t max_samples,
                      SampleStateMask sample_states, ViewStateMask view_states, InstanceStateMask instance_states,
                      bool take) ZORVEX_EXCLUDES(engine_lock);
    void lend_values(const ReaderHistory::Selection& selection, SequenceBase& data_values, bool take)
        ZORVEX_REQUIRES(engine_lock);
    ReturnCode_t next_sample(void* data, SampleInfo& sample_info, bool take) ZORVEX_EXCLUDES(engine_lock);
    // Clears DATA_AVAILABLE on the reader and DATA_ON_READERS on the subscriber. lend and
    // next_sample also call it on their no-data paths, and lend calls it on its error path.
    void accessed(hub::Touched& pokes) ZORVEX_REQUIRES(engine_lock);

    MatchedStrengths strengths_{matched_};

public:
    // calls_per_change(), as the listeners were at listener epoch calls_known_at_.
    size_t calls_per_change_ ZORVEX_GUARDED_BY(engine_lock) = 0;
    uint64_t calls_known_at_ ZORVEX_GUARDED_BY(engine_lock) = 0;
};

}  // namespace ZORVEX::engine

#endif
