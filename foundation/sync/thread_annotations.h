#pragma once

// Clang's thread-safety annotations: which lock guards a member, which
// functions take or need a lock. Clang checks them with -Wthread-safety; other
// compilers see nothing.

#if defined(__clang__)
#define KORVANE_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KORVANE_THREAD_ANNOTATION(x)
#endif

// A type that is a lock.
#define CAPABILITY(name) KORVANE_THREAD_ANNOTATION(capability(name))
// A type whose objects hold a lock from construction to destruction.
#define SCOPED_CAPABILITY KORVANE_THREAD_ANNOTATION(scoped_lockable)
// A member read and written only with the lock held.
#define GUARDED_BY(lock) KORVANE_THREAD_ANNOTATION(guarded_by(lock))
// A pointer member whose target is used only with the lock held.
#define PT_GUARDED_BY(lock) KORVANE_THREAD_ANNOTATION(pt_guarded_by(lock))
// A function called only with the lock held.
#define REQUIRES(...) KORVANE_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that takes the lock and returns holding it.
#define ACQUIRE(...) KORVANE_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// A function that gives back a held lock.
#define RELEASE(...) KORVANE_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function that may take the lock; it holds it when it returns the value given.
#define TRY_ACQUIRE(...) KORVANE_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// A function that returns (a reference to) the lock named.
#define RETURN_CAPABILITY(lock) KORVANE_THREAD_ANNOTATION(lock_returned(lock))
// A function called only without the lock held (it takes it itself).
#define EXCLUDES(...) KORVANE_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function the checker does not follow: its locking is right for reasons
// it cannot see (say why beside it).
#define NO_THREAD_SAFETY_ANALYSIS KORVANE_THREAD_ANNOTATION(no_thread_safety_analysis)
