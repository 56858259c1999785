// HLADINY_ASSERT: a precondition checked in Debug and sanitizer builds.
//
// The hot paths state their preconditions (the subset search's input, the
// rings of chunks, the bounds of the prefix search) as checks rather than
// comments. CMake turns them on for Debug builds and for every sanitizer
// build (HLADINY_CHECKS); in Release they cost nothing.
#pragma once

#ifdef HLADINY_CHECKS
#include <cstdio>
#include <cstdlib>
#define HLADINY_ASSERT(condition)                                                   \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,   \
                         #condition);                                               \
            std::abort();                                                           \
        }                                                                           \
    } while (false)
#else
#define HLADINY_ASSERT(condition) \
    do {                          \
    } while (false && (condition))
#endif
