// Wait-sets across threads, through the exported functions: a waiter woken
// by a guard condition set from another thread, or by samples another thread
// writes, and one that times out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "support/announcing_condition.h"
#include "support/engine_fixture.h"

namespace {

using namespace std::chrono_literals;

// Each test gets a new wait-set, an untriggered guard, an active-condition sequence created with
// size 2, and an announcer. TearDown deletes the wait-set before the guard it may still hold, and
// both before the base fixture tears down the participants.
class ThreadedWaitSets : public Engine {
 protected:
  void TearDown() override {
    ZORVEX::DDS_WaitSet_delete(waitset_);
    DDS_GuardCondition_delete(guard_);
    DDS_ConditionSequence_destroy(active_);
    Engine::TearDown();
  }
  // Copies out the handles the last wait left in active_, so that a test can compare them with a
  // plain vector.
  std::vector<void*> active() const { return *active_; }
  // Attaches a condition that tells when the waiter is inside the wait.
  void attach_announcer() {
    // The static_cast first gives the address of the Condition base, which is the pointer handed
    // to the C function as the condition's handle.
    ASSERT_EQ(ZORVEX::DDS_WaitSet_attach_condition(
                  waitset_, reinterpret_cast<void**>(static_cast<ZORVEX::Condition*>(&announces_))),
              DDS_RETCODE_OK);
  }
  void detach_announcer() {
    ASSERT_EQ(ZORVEX::DDS_WaitSet_detach_condition(
                  waitset_, reinterpret_cast<void**>(static_cast<ZORVEX::Condition*>(&announces_))),
              DDS_RETCODE_OK);
  }

  void** waitset_ = ZORVEX::DDS_WaitSet_new();
  DDS_GuardCondition* guard_ = DDS_GuardCondition_new();
  DDS_ConditionSequence* active_ = DDS_ConditionSequence_create_with_size(2);
  AnnouncesTheWait announces_;
};

// The setter waits until the announcer reports the waiter inside wait() before it sets the guard,
// so the wake comes from the trigger change and not from a condition already true on entry.
TEST_F(ThreadedWaitSets, AGuardSetFromAnotherThreadWakesTheWaiter) {
  ASSERT_EQ(ZORVEX::DDS_WaitSet_attach_condition(waitset_, reinterpret_cast<void**>(guard_)), DDS_RETCODE_OK);
  attach_announcer();
  std::thread setter([this] {
    EXPECT_TRUE(announces_.waiter_inside());
    EXPECT_EQ(DDS_GuardCondition_set_trigger_value(guard_, 1), DDS_RETCODE_OK);
  });
  // With no timeout, the wait returns only because the guard triggers; the announcer never
  // triggers, so only the guard may be active.
  const DDS_Duration_t forever{DDS_DURATION_INFINITE_SEC, DDS_DURATION_INFINITE_NSEC};
  EXPECT_EQ(ZORVEX::DDS_WaitSet_wait(waitset_, active_, &forever), DDS_RETCODE_OK);
  setter.join();
  EXPECT_EQ(active(), std::vector<void*>{guard_});
}

// The read condition fires on not-read samples; the guard stays attached but is never set, so the
// only active condition must be the read condition.
TEST_F(ThreadedWaitSets, SamplesWrittenByAnotherThreadWakeAReadCondition) {
  DDS_DataReader* r = c_reader();
  DDS_ReadCondition* fresh =
      DDS_DataReader_create_readcondition(r, DDS_NOT_READ_SAMPLE_STATE, DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE);
  ASSERT_EQ(ZORVEX::DDS_WaitSet_attach_condition(waitset_, reinterpret_cast<void**>(fresh)), DDS_RETCODE_OK);
  ASSERT_EQ(ZORVEX::DDS_WaitSet_attach_condition(waitset_, reinterpret_cast<void**>(guard_)), DDS_RETCODE_OK);
  attach_announcer();
  // The core's keep-all, reliable writer is the counterpart of the reliable reader made through
  // the C interface.
  ZORVEX::DataWriter* w = keep_all_writer();
  std::thread writing([this, w] {
    EXPECT_TRUE(announces_.waiter_inside());
    EXPECT_EQ(write(w, 1, 42), ZORVEX::RETCODE_OK);
  });
  const DDS_Duration_t ten_seconds{10, 0};
  EXPECT_EQ(ZORVEX::DDS_WaitSet_wait(waitset_, active_, &ten_seconds), DDS_RETCODE_OK);
  writing.join();
  EXPECT_EQ(active(), std::vector<void*>{fresh});

  // Taking through the C interface shows that the single sample, with value 42, is what triggered
  // the condition; the loan goes back before the read condition is deleted.
  Loan loan;
  ASSERT_EQ(DDS_DataReader_take(r, loan.data, loan.infos, DDS_LENGTH_UNLIMITED, DDS_ANY_SAMPLE_STATE,
                                DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE),
            DDS_RETCODE_OK);
  EXPECT_EQ(loan.values(), std::vector<int32_t>{42});
  ASSERT_EQ(DDS_DataReader_return_loan(r, loan.data, loan.infos), DDS_RETCODE_OK);
  EXPECT_EQ(DDS_DataReader_delete_readcondition(r, fresh), DDS_RETCODE_OK);
}

// Deleting the reader's entities takes the wait-set's last condition away
// from under a wait with no timeout: nothing could wake it any more.
TEST_F(ThreadedWaitSets, AWaitWhoseLastConditionIsDeletedReturnsAtOnce) {
  DDS_DataReader* r = c_reader();
  DDS_ReadCondition* fresh =
      DDS_DataReader_create_readcondition(r, DDS_NOT_READ_SAMPLE_STATE, DDS_ANY_VIEW_STATE, DDS_ANY_INSTANCE_STATE);
  ASSERT_EQ(ZORVEX::DDS_WaitSet_attach_condition(waitset_, reinterpret_cast<void**>(fresh)), DDS_RETCODE_OK);
  attach_announcer();
  // The result goes through a promise, so the main thread can limit how long it waits for the wait
  // to return instead of joining a thread that may hang.
  std::promise<DDS_ReturnCode_t> answer;
  std::thread waiter([&] {
    const DDS_Duration_t forever{DDS_DURATION_INFINITE_SEC, DDS_DURATION_INFINITE_NSEC};
    answer.set_value(ZORVEX::DDS_WaitSet_wait(waitset_, active_, &forever));
  });
  EXPECT_TRUE(announces_.waiter_inside());
  // The announcer is detached first; while still attached, it would keep the wait-set from
  // becoming empty.
  detach_announcer();  // the read condition is left, which the delete takes
  ASSERT_EQ(DDS_DomainParticipant_delete_contained_entities(c_participant), DDS_RETCODE_OK);
  std::future<DDS_ReturnCode_t> returned = answer.get_future();
  if (returned.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "the wait did not return";
    std::abort();  // a joined thread would hang the test program
  }
  waiter.join();
  // A wait that loses its last condition answers PRECONDITION_NOT_MET and leaves no active
  // conditions.
  EXPECT_EQ(returned.get(), DDS_RETCODE_PRECONDITION_NOT_MET);
  EXPECT_TRUE(active().empty());
}

TEST_F(ThreadedWaitSets, AWaitThatTimesOutAnswersTimeoutWithNoCondition) {
  ASSERT_EQ(ZORVEX::DDS_WaitSet_attach_condition(waitset_, reinterpret_cast<void**>(guard_)), DDS_RETCODE_OK);
  // The duration is 0 s plus 30,000,000 ns, which is 30 ms; the untriggered guard cannot end the
  // wait early, so at least that much steady-clock time must pass.
  const DDS_Duration_t thirty_ms{0, 30000000};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ZORVEX::DDS_WaitSet_wait(waitset_, active_, &thirty_ms), DDS_RETCODE_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
  EXPECT_TRUE(active().empty());
}

}  // namespace
