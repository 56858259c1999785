// The whole range from start value 1 in run mode 0: the figures that the
// whole-range test measures and pins, and that the manual pages give.
#pragma once

#include <cstdint>

namespace hladiny::testing {

inline constexpr std::uint64_t kWholeRangeBytes = 29602385910u;
inline constexpr std::int32_t kWholeRangeLevels = 2143122;

}  // namespace hladiny::testing
