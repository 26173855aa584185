// Read and query conditions of a reader.
#ifndef ZORVEX_SRC_ENGINE_ENTITIES_READ_CONDITION_H
#define ZORVEX_SRC_ENGINE_ENTITIES_READ_CONDITION_H

#include <string>
#include <vector>

#include "engine/concurrency/lock.h"
#include "engine/entities/reader.h"
#include "waitset/hub.h"

namespace ZORVEX::engine {

// Holds what read and query conditions share: the reader they watch, three fixed masks and the
// trigger test. Base is the public condition interface being implemented.
template <class Base>
class ReadConditionBase : public Base {
public:
    ReadConditionBase(ReaderImpl& reader, SampleStateMask samples, ViewStateMask views, InstanceStateMask instances)
        : reader_(reader), samples_(samples), views_(views), instances_(instances) {}

    bool get_trigger_value() override {
        Guard g;
        // Takes the engine lock. True only while the reader is not deleted and its history holds a
        // sample that matches all three masks at once.
        return !reader_.deleted_ && reader_.history_.any(samples_, views_, instances_);
    }
    DataReader* get_datareader() override { return &reader_; }
    const SampleStateMask& get_sample_state_mask() override { return samples_; }
    const ViewStateMask& get_view_state_mask() override { return views_; }
    const InstanceStateMask& get_instance_state_mask() override { return instances_; }

    // A reference, so the condition must not outlive the reader that created it.
    ReaderImpl& reader_;
    const SampleStateMask samples_;
    const ViewStateMask views_;
    const InstanceStateMask instances_;
};

class ReadConditionImpl final : public ReadConditionBase<ReadCondition> {
public:
    using ReadConditionBase::ReadConditionBase;
    // Detached while still whole, so no wait-set evaluates it mid-destruction.
    ~ReadConditionImpl() override { hub::forget(this); }
};

class QueryConditionImpl final : public ReadConditionBase<QueryCondition> {
public:
    QueryConditionImpl(ReaderImpl& reader, SampleStateMask samples, ViewStateMask views,
                       InstanceStateMask instances, const std::string& expression,
                       const std::vector<std::string>& parameters)
        : ReadConditionBase(reader, samples, views, instances), expression_(expression), parameters_(parameters) {}
    ~QueryConditionImpl() override { hub::forget(this); }

    // The pointer stays valid for the condition's whole life, since expression_ is const and never
    // reassigned.
    const char* get_query_expression() override { return expression_.c_str(); }
    ReturnCode_t get_query_parameters(std::vector<std::string>& query_parameters) override {
        Guard g;
        // Copied under the lock, so a concurrent set_query_parameters cannot change the vector
        // mid-copy.
        query_parameters = parameters_;
        return RETCODE_OK;
    }
    ReturnCode_t set_query_parameters(const std::vector<std::string>& query_parameters) override {
        std::vector<std::string> copy = query_parameters;  // made whole before the lock
        Guard g;
        // Swapping cannot throw, so the parameters change wholly or not at all. The old ones end
        // up in copy, which is destroyed after the guard, so they are freed outside the lock.
        parameters_.swap(copy);
        return RETCODE_OK;
    }

    const std::string expression_;
    std::vector<std::string> parameters_ ZORVEX_GUARDED_BY(engine_lock);
};

}  // namespace ZORVEX::engine

#endif
