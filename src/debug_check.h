// HLADINY_ASSERT: a precondition checked in Debug and sanitizer builds.
//
// The hot paths state their preconditions (the subset search's input, the
// rings of chunks, the bounds of the prefix search) as checks rather than
// comments. CMake turns them on for Debug builds and for every sanitizer
// build (HLADINY_CHECKS); in Release they cost nothing. A failed check is
// reported by checkFailed() (src/debug_check.cpp), the one place outside
// the console that writes: the rooms that must not read or write call it,
// never the C library, and the layout test holds them to that.
#pragma once

namespace hladiny {

// Writes the failed check to standard error and aborts.
[[noreturn]] void checkFailed(const char* file, int line, const char* condition);

}  // namespace hladiny

#ifdef HLADINY_CHECKS
#define HLADINY_ASSERT(condition)                                           \
    do {                                                                    \
        if (!(condition)) ::hladiny::checkFailed(__FILE__, __LINE__, #condition); \
    } while (false)
#else
#define HLADINY_ASSERT(condition) \
    do {                          \
    } while (false && (condition))
#endif
