// A condition that tells a test when a waiter on another thread is inside
// wait(): the waiter evaluates it there, and the first evaluation announces
// it. It never triggers, so it holds no wait up.
#ifndef QUILLMARC_TESTS_SUPPORT_ANNOUNCING_CONDITION_H
#define QUILLMARC_TESTS_SUPPORT_ANNOUNCING_CONDITION_H

#include <atomic>
#include <chrono>
#include <future>

#include "zorvex/conditions.h"

class AnnouncesTheWait : public ZORVEX::Condition {
 public:
  bool get_trigger_value() override {
    if (!told_.exchange(true)) evaluated_.set_value();
    return false;
  }
  // Until a waiter has evaluated it; false should none come within the
  // limit, which only keeps a broken test from hanging.
  bool waiter_inside(std::chrono::seconds limit = std::chrono::seconds(10)) {
    return announced_.wait_for(limit) == std::future_status::ready;
  }

 private:
  std::atomic<bool> told_{false};
  std::promise<void> evaluated_;
  std::future<void> announced_ = evaluated_.get_future();
};

#endif
