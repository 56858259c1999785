// What every benchmark shares: its clock, and the stop when a figure's
// output is not what it must be (a figure is printed only once its output
// is checked).
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hladiny::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

[[noreturn]] inline void checkFailed(const std::string& what) {
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::exit(1);
}

}  // namespace hladiny::bench
