// Mutex and MutexLock: a mutex whose holder clang's thread-safety analysis
// can follow, and the annotations that say what it guards.
//
// libstdc++'s std::mutex carries no annotations, so the analysis could not
// tell a field read under its lock from one read without it. A field marked
// HLADINY_GUARDED_BY(mutex_) may be touched only while mutex_ is held, a
// function marked HLADINY_REQUIRES(mutex_) only be called so; clang checks
// both at compile time (-Wthread-safety, turned on for every clang build in
// the top CMakeLists.txt). Other compilers see plain code.
#pragma once

#include <mutex>

#if defined(__clang__)
#define HLADINY_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define HLADINY_THREAD_ANNOTATION(x)
#endif

#define HLADINY_CAPABILITY(name) HLADINY_THREAD_ANNOTATION(capability(name))
#define HLADINY_SCOPED_CAPABILITY HLADINY_THREAD_ANNOTATION(scoped_lockable)
#define HLADINY_GUARDED_BY(mutex) HLADINY_THREAD_ANNOTATION(guarded_by(mutex))
#define HLADINY_PT_GUARDED_BY(mutex) HLADINY_THREAD_ANNOTATION(pt_guarded_by(mutex))
#define HLADINY_REQUIRES(...) HLADINY_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define HLADINY_EXCLUDES(...) HLADINY_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define HLADINY_ACQUIRE(...) HLADINY_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define HLADINY_RELEASE(...) HLADINY_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

namespace hladiny {

class HLADINY_CAPABILITY("mutex") Mutex {
public:
    void lock() HLADINY_ACQUIRE() { mutex_.lock(); }
    void unlock() HLADINY_RELEASE() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

// Holds a Mutex for its scope.
class HLADINY_SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) HLADINY_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~MutexLock() HLADINY_RELEASE() { mutex_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace hladiny
