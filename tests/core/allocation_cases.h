// The operations the allocation sweeps fail allocations in, over the scene
// of allocation_scene.h: each with what it needs made first and what it must
// have done once it succeeds.
#ifndef TESTS_CORE_ALLOCATION_CASES_H
#define TESTS_CORE_ALLOCATION_CASES_H

#include <functional>
#include <ostream>
#include <vector>

#include "allocation_scene.h"

namespace sweep {

struct Case {
    const char* name;
    std::function<void(Scene&)> prepare;  // before the operation, allocating freely
    std::function<void(Scene&)> operation;
    std::function<void(Scene&)> check;  // after the operation succeeded
};

inline std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Creates and deletes of every entity kind, matching, QoS and listeners,
// writes, instances, reads, takes and loans.
const std::vector<Case>& all_cases();

// One attempt on a fresh scene, the operation's n-th allocation failing (n
// of -1: none): a failed operation leaves the scene as it was, with no
// callback heard, and succeeds when made again; then the case's check.
// Answers whether the operation got as far as that allocation.
bool operate_failing(const Case& c, long n);

}  // namespace sweep

#endif
