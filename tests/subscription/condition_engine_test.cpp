// Conditions and wait-sets end to end on the stand-in core, through the C
// functions: read, query, status and guard conditions, the conversions
// between their handles, and a wait-set on the calling thread.
#include <gtest/gtest.h>

#include <vector>

#include "support/engine_fixture.h"

namespace {

using Conditions = Engine;

// Copies the sequence's elements into a vector through the sequence's conversion to
// std::vector<void*>, so one expectation can compare both contents and order.
std::vector<void*> content(DDS_ConditionSequence* s) { return *s; }

TEST_F(Conditions, AReadConditionKeepsItsMasksAndTriggersOnMatchingSamples) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  // The view and instance masks are raw values rather than named constants, and the getters below
  // must return them unchanged.
  DDS_ReadCondition* fresh = DDS_DataReader_create_readcondition(r, DDS_NOT_READ_SAMPLE_STATE, 0x8001, 0xfff1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(DDS_ReadCondition_get_sample_state_mask(fresh), DDS_NOT_READ_SAMPLE_STATE);
  EXPECT_EQ(DDS_ReadCondition_get_view_state_mask(fresh), 0x8001);
  EXPECT_EQ(DDS_ReadCondition_get_instance_state_mask(fresh), 0xfff1);
  EXPECT_EQ(DDS_ReadCondition_get_datareader(fresh), r);
  // A reader with no samples gives a trigger value of 0.
  EXPECT_EQ(DDS_ReadCondition_get_trigger_value(fresh), 0);

  // One unread sample matches the NOT_READ mask, so the trigger value turns to 1 without any wait.
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  EXPECT_EQ(DDS_ReadCondition_get_trigger_value(fresh), 1);
  Sample got;
  DDS_SampleInfo info;
  // Reading the only sample marks it read, so no sample matches any more and the trigger value
  // drops back to 0.
  ASSERT_EQ(DDS_DataReader_read_next_sample(r, &got, &info), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_ReadCondition_get_trigger_value(fresh), 0);  // read now

  // The general handle has the same address as the read condition, so converting back gives the
  // same pointer, and the conversions to the other kinds give null.
  DDS_Condition* general = DDS_ReadCondition_as_condition(fresh);
  EXPECT_EQ(static_cast<void*>(general), static_cast<void*>(fresh));
  EXPECT_EQ(DDS_Condition_as_read_condition(general), fresh);
  EXPECT_EQ(DDS_Condition_as_status_condition(general), nullptr);
  EXPECT_EQ(DDS_Condition_as_guard_condition(general), nullptr);
  EXPECT_EQ(DDS_DataReader_delete_readcondition(r, fresh), DDS_RETCODE_OK);
}

TEST_F(Conditions, AQueryConditionIsAReadConditionThatTriggersOnItsMasks) {
  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  DDS_CStringSequence* parameters = DDS_CStringSequence_create();
  // The written sample triggers this condition as soon as it arrives, so the trigger follows the
  // state masks; nothing here checks the expression.
  DDS_ReadCondition* query = DDS_DataReader_create_querycondition(r, DDS_ANY_SAMPLE_STATE, DDS_ANY_VIEW_STATE,
                                                                  DDS_ALIVE_INSTANCE_STATE, "value > 5", parameters);
  // The parameters are destroyed right after creation, so the condition must not keep using the
  // caller's sequence.
  DDS_CStringSequence_destroy(parameters);
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(DDS_ReadCondition_get_instance_state_mask(query), DDS_ALIVE_INSTANCE_STATE);
  EXPECT_EQ(DDS_Condition_as_read_condition(DDS_ReadCondition_as_condition(query)), query);
  EXPECT_EQ(DDS_ReadCondition_get_trigger_value(query), 0);
  EXPECT_EQ(write(w, 1, 1), ZORVEX::RETCODE_OK);
  EXPECT_EQ(DDS_ReadCondition_get_trigger_value(query), 1);
  // Deleting the contained entities removes the query condition, which lets the reader itself be
  // deleted next.
  EXPECT_EQ(DDS_DataReader_delete_contained_entities(r), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_Subscriber_delete_datareader(c_subscriber, r), DDS_RETCODE_OK);
}

TEST_F(Conditions, AStatusConditionTriggersOnItsEnabledStatuses) {
  DDS_Entity* entity = DDS_Subscriber_as_entity(c_subscriber);
  DDS_StatusCondition* status = DDS_Entity_get_statuscondition(entity);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(DDS_StatusCondition_get_entity(status), entity);
  // Only DATA_ON_READERS is enabled, so only that status change on the subscriber can set the
  // trigger value.
  EXPECT_EQ(DDS_StatusCondition_set_enabled_statuses(status, DDS_DATA_ON_READERS_STATUS), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_StatusCondition_get_enabled_statuses(status), DDS_DATA_ON_READERS_STATUS);
  EXPECT_EQ(DDS_StatusCondition_get_trigger_value(status), 0);

  ZORVEX::DataWriter* w = keep_all_writer();
  DDS_DataReader* r = c_reader();
  EXPECT_EQ(write(w, 1, 10), ZORVEX::RETCODE_OK);
  // A sample arriving at any reader of the subscriber raises DATA_ON_READERS, and that turns the
  // condition's trigger value to 1.
  EXPECT_EQ(DDS_StatusCondition_get_trigger_value(status), 1);
  EXPECT_NE(DDS_Entity_get_status_changes(entity) & DDS_DATA_ON_READERS_STATUS, 0u);
  Loan loan;
  ASSERT_EQ(DDS_DataReader_take(r, loan.data, loan.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  // Taking every sample clears the subscriber's DATA_ON_READERS change, so the trigger value falls
  // to 0 even before the loan is returned.
  EXPECT_EQ(DDS_StatusCondition_get_trigger_value(status), 0);
  ASSERT_EQ(DDS_DataReader_return_loan(r, loan.data, loan.infos), DDS_RETCODE_OK);

  DDS_Condition* general = DDS_StatusCondition_as_condition(status);
  EXPECT_EQ(DDS_Condition_as_status_condition(general), status);
  EXPECT_EQ(DDS_Condition_as_guard_condition(general), nullptr);
  EXPECT_EQ(DDS_Condition_as_read_condition(general), nullptr);
}

TEST_F(Conditions, AGuardConditionIsTheCallersAndTakesAnyNonzeroValueAsTrue) {
  DDS_GuardCondition* guard = DDS_GuardCondition_new();
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(DDS_GuardCondition_get_trigger_value(guard), 0);
  // The value 2 is stored as true and reads back as 1, not 2.
  EXPECT_EQ(DDS_GuardCondition_set_trigger_value(guard, 2), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_GuardCondition_get_trigger_value(guard), 1);
  EXPECT_EQ(DDS_GuardCondition_set_trigger_value(guard, 0), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_GuardCondition_get_trigger_value(guard), 0);

  DDS_Condition* general = DDS_GuardCondition_as_condition(guard);
  EXPECT_EQ(static_cast<void*>(general), static_cast<void*>(guard));
  EXPECT_EQ(DDS_Condition_as_guard_condition(general), guard);
  EXPECT_EQ(DDS_Condition_as_status_condition(general), nullptr);
  EXPECT_EQ(DDS_Condition_as_read_condition(general), nullptr);
  // A null condition converts to null for every kind, without failing.
  EXPECT_EQ(DDS_Condition_as_status_condition(nullptr), nullptr);
  EXPECT_EQ(DDS_Condition_as_guard_condition(nullptr), nullptr);
  EXPECT_EQ(DDS_Condition_as_read_condition(nullptr), nullptr);
  DDS_GuardCondition_delete(guard);
  // Deleting a null guard condition does nothing; TearDown depends on this once a test has deleted
  // guard_ itself.
  DDS_GuardCondition_delete(nullptr);
}

class WaitSets : public Engine {
 protected:
  void SetUp() override {
    Engine::SetUp();
    waitset_ = ZORVEX::DDS_WaitSet_new();
    ASSERT_NE(waitset_, nullptr);
  }
  void TearDown() override {
    // The wait set is deleted before the guard condition it may still hold.
    ZORVEX::DDS_WaitSet_delete(waitset_);
    DDS_GuardCondition_delete(guard_);
    DDS_ConditionSequence_destroy(active_);
    Engine::TearDown();
  }
  // The wait set functions take the condition as a void** handle, so each condition pointer is
  // cast to that type here.
  DDS_ReturnCode_t attach(void* condition) {
    return ZORVEX::DDS_WaitSet_attach_condition(waitset_, static_cast<void**>(condition));
  }
  DDS_ReturnCode_t wait(DDS_Duration_t timeout) { return ZORVEX::DDS_WaitSet_wait(waitset_, active_, &timeout); }

  void** waitset_ = nullptr;
  // Each test gets its own guard condition, made before SetUp runs.
  DDS_GuardCondition* guard_ = DDS_GuardCondition_new();
  DDS_ConditionSequence* active_ = DDS_ConditionSequence_create_with_size(3);  // held before: replaced
};

TEST_F(WaitSets, AnswerTheTriggeredConditionsAsTheyWereAttached) {
  DDS_DataReader* r = c_reader();
  DDS_ReadCondition* fresh =
      DDS_DataReader_create_readcondition(r, DDS_NOT_READ_SAMPLE_STATE, DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE);
  DDS_StatusCondition* status = DDS_Entity_get_statuscondition(DDS_Subscriber_as_entity(c_subscriber));
  ASSERT_EQ(DDS_StatusCondition_set_enabled_statuses(status, DDS_DATA_ON_READERS_STATUS), DDS_RETCODE_OK);
  ASSERT_EQ(attach(DDS_GuardCondition_as_condition(guard_)), DDS_RETCODE_OK);
  ASSERT_EQ(attach(DDS_ReadCondition_as_condition(fresh)), DDS_RETCODE_OK);
  ASSERT_EQ(attach(DDS_StatusCondition_as_condition(status)), DDS_RETCODE_OK);
  // A second attach of a condition that is already attached succeeds but adds no entry, so the
  // list below holds three conditions.
  ASSERT_EQ(attach(DDS_GuardCondition_as_condition(guard_)), DDS_RETCODE_OK);  // harmless

  DDS_ConditionSequence* attached = DDS_ConditionSequence_create();
  ASSERT_EQ(ZORVEX::DDS_WaitSet_get_conditions(waitset_, attached), DDS_RETCODE_OK);
  EXPECT_EQ(content(attached), (std::vector<void*>{guard_, fresh, status}));

  // Nothing triggered: a time-out, with the old content replaced by none.
  EXPECT_EQ(wait({0, 20000000}), DDS_RETCODE_TIMEOUT);
  // A time-out still overwrites the caller's sequence, leaving it empty.
  EXPECT_TRUE(content(active_).empty());

  // The guard is reset after the wait, so the next wait reports only the conditions that the data
  // triggers.
  ASSERT_EQ(DDS_GuardCondition_set_trigger_value(guard_, 1), DDS_RETCODE_OK);
  EXPECT_EQ(wait({0, 0}), DDS_RETCODE_OK);
  EXPECT_EQ(content(active_), std::vector<void*>{guard_});
  ASSERT_EQ(DDS_GuardCondition_set_trigger_value(guard_, 0), DDS_RETCODE_OK);

  EXPECT_EQ(write(keep_all_writer(), 1, 10), ZORVEX::RETCODE_OK);
  // Both conditions are already true when this wait starts, so even an infinite wait returns at
  // once.
  EXPECT_EQ(wait({DDS_DURATION_INFINITE_SEC, DDS_DURATION_INFINITE_NSEC}), DDS_RETCODE_OK);
  // The order follows the order of attachment, not the order of triggering, and the entries are
  // the condition handles themselves.
  EXPECT_EQ(content(active_), (std::vector<void*>{fresh, status}));
  EXPECT_EQ(DDS_Condition_as_read_condition(static_cast<DDS_Condition*>(content(active_)[0])), fresh);

  EXPECT_EQ(ZORVEX::DDS_WaitSet_detach_condition(waitset_, reinterpret_cast<void**>(fresh)), DDS_RETCODE_OK);
  // Detaching a condition that is no longer attached is refused with PRECONDITION_NOT_MET.
  EXPECT_EQ(ZORVEX::DDS_WaitSet_detach_condition(waitset_, reinterpret_cast<void**>(fresh)),
            DDS_RETCODE_PRECONDITION_NOT_MET);
  // The same sequence is reused; the get replaces its old content.
  ASSERT_EQ(ZORVEX::DDS_WaitSet_get_conditions(waitset_, attached), DDS_RETCODE_OK);
  EXPECT_EQ(content(attached), (std::vector<void*>{guard_, status}));
  DDS_ConditionSequence_destroy(attached);
}

TEST_F(WaitSets, WithNothingAttachedAWaitIsRefusedAndDeletingNullDoesNothing) {
  // An empty wait set refuses to wait, and it still empties the caller's sequence.
  EXPECT_EQ(wait({0, 0}), DDS_RETCODE_PRECONDITION_NOT_MET);
  EXPECT_TRUE(content(active_).empty());
  EXPECT_EQ(ZORVEX::DDS_WaitSet_attach_condition(waitset_, nullptr), DDS_RETCODE_BAD_PARAMETER);
  ZORVEX::DDS_WaitSet_delete(nullptr);
}

TEST_F(WaitSets, ADeletedConditionLeavesTheWaitSet) {
  // Deleting an attached condition must also remove it from the wait set.
  ASSERT_EQ(attach(DDS_GuardCondition_as_condition(guard_)), DDS_RETCODE_OK);
  DDS_GuardCondition_delete(guard_);
  // guard_ is cleared so that TearDown deletes null instead of deleting the guard a second time.
  guard_ = nullptr;
  // The sequence starts with one entry, so the empty result shows that the get replaced its
  // content.
  DDS_ConditionSequence* attached = DDS_ConditionSequence_create_with_size(1);
  ASSERT_EQ(ZORVEX::DDS_WaitSet_get_conditions(waitset_, attached), DDS_RETCODE_OK);
  EXPECT_TRUE(content(attached).empty());
  DDS_ConditionSequence_destroy(attached);
}

}  // namespace
