// Clang's thread-safety attributes, so that -Wthread-safety checks who holds
// what: a mutex is a capability, data it guards is GUARDED_BY it, a function
// that runs holding it REQUIRES it, one that takes it itself EXCLUDES it.
// Other compilers see nothing.
#ifndef ZORVEX_SRC_COMMON_THREAD_SAFETY_H
#define ZORVEX_SRC_COMMON_THREAD_SAFETY_H

#if defined(__clang__)
#define ZORVEX_THREAD_SAFETY(x) __attribute__((x))
#else
#define ZORVEX_THREAD_SAFETY(x)
#endif

#define ZORVEX_CAPABILITY(name) ZORVEX_THREAD_SAFETY(capability(name))
#define ZORVEX_SCOPED_CAPABILITY ZORVEX_THREAD_SAFETY(scoped_lockable)
#define ZORVEX_GUARDED_BY(x) ZORVEX_THREAD_SAFETY(guarded_by(x))
#define ZORVEX_PT_GUARDED_BY(x) ZORVEX_THREAD_SAFETY(pt_guarded_by(x))
#define ZORVEX_REQUIRES(...) ZORVEX_THREAD_SAFETY(requires_capability(__VA_ARGS__))
#define ZORVEX_EXCLUDES(...) ZORVEX_THREAD_SAFETY(locks_excluded(__VA_ARGS__))
#define ZORVEX_ACQUIRE(...) ZORVEX_THREAD_SAFETY(acquire_capability(__VA_ARGS__))
#define ZORVEX_TRY_ACQUIRE(...) ZORVEX_THREAD_SAFETY(try_acquire_capability(__VA_ARGS__))
#define ZORVEX_RELEASE(...) ZORVEX_THREAD_SAFETY(release_capability(__VA_ARGS__))
#define ZORVEX_ASSERT_CAPABILITY(x) ZORVEX_THREAD_SAFETY(assert_capability(x))
// Turns the analysis off for one function; say why beside it.
#define ZORVEX_NO_THREAD_SAFETY_ANALYSIS ZORVEX_THREAD_SAFETY(no_thread_safety_analysis)

#endif
