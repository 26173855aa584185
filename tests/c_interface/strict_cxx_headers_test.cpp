// Compiled as C++ under strict warnings that are errors, old-style casts
// among them: the public headers, the type macros and the wait-set as its
// header tells C++ to call it.
#include <quillmarc/dds_c.h>
#include <zorvex/zorvex.h>

#include <cstddef>

#include "check.h"

namespace {

// Declared as a struct and then named as `struct reading` in the macro, so the macro must accept
// an elaborated type specifier as its type argument.
struct reading {
  int sensor_id;
  double value;
};

// The key is a six-byte char array, so key_size must be the whole array's length.
struct Tagged {
  double value;
  char tag[6];  // the key
};

void type_macros() {
  const ZORVEX_TypeDescriptor elaborated = ZORVEX_KEYED_TYPE(struct reading, sensor_id);
  CHECK(elaborated.sample_size == sizeof(reading));
  CHECK(elaborated.key_offset == offsetof(reading, sensor_id));
  CHECK(elaborated.key_size == sizeof(int));
  const ZORVEX::TypeDescriptor tagged = ZORVEX_KEYED_TYPE(Tagged, tag);
  CHECK(tagged.sample_size == sizeof(Tagged));
  CHECK(tagged.key_offset == offsetof(Tagged, tag));
  CHECK(tagged.key_size == 6);
  const ZORVEX_TypeDescriptor unkeyed = ZORVEX_UNKEYED_TYPE(Tagged);
  CHECK(unkeyed.sample_size == sizeof(Tagged) && unkeyed.key_size == 0);
}

void waitset_from_cxx() {
  DDS_GuardCondition* guard = DDS_GuardCondition_new();
  // reinterpret_cast, because old-style casts are errors under these warnings; the wait-set calls
  // take the condition as void**.
  void** condition = reinterpret_cast<void**>(DDS_GuardCondition_as_condition(guard));
  void** waitset = ZORVEX::DDS_WaitSet_new();
  CHECK(ZORVEX::DDS_WaitSet_attach_condition(waitset, condition) == DDS_RETCODE_OK);
  CHECK(DDS_GuardCondition_set_trigger_value(guard, 1) == DDS_RETCODE_OK);
  DDS_ConditionSequence* active = DDS_ConditionSequence_create();
  const DDS_Duration_t timeout = {1, 0};
  CHECK(ZORVEX::DDS_WaitSet_wait(waitset, active, &timeout) == DDS_RETCODE_OK);
  // The guard, triggered before the wait, must come back as the only active condition, as the same
  // pointer that was attached.
  CHECK(DDS_ConditionSequence_size(active) == 1 && *DDS_ConditionSequence_at(active, 0) == condition);
  DDS_ConditionSequence_destroy(active);
  ZORVEX::DDS_WaitSet_delete(waitset);
  DDS_GuardCondition_delete(guard);
}

}  // namespace

int main() {
  type_macros();
  waitset_from_cxx();
  return check_failures;
}
