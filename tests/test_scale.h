// How much of a long test a build runs: the sanitizer builds run every test
// about ten times slower, and do a tenth of the windows and schedules; so
// does the lanes' simulation under an emulator or Wine
// (HLADINY_EMULATED_BUILD, which tests/CMakeLists.txt sets for lanes_test
// alone: its many short runs are what they slow most).
#pragma once

namespace hladiny::testing {

#if defined(HLADINY_SANITIZED_BUILD) || defined(HLADINY_EMULATED_BUILD)
inline constexpr int kScale = 10;
#else
inline constexpr int kScale = 1;
#endif

}  // namespace hladiny::testing
