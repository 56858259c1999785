// The tuning constants of the candidates' method, each with its reason.
// Changing one changes speed and memory only, never an answer.
#pragma once

#include <cstdint>

namespace hladiny {

// PrimeBits sieves the odd numbers in segments of this many (8 KiB of bits,
// 131072 numbers): a segment is sieved in the level-1 cache, and a scan
// that starts high in the range sieves little that it does not use.
inline constexpr std::uint32_t kPrimeSegmentBits = std::uint32_t{1} << 16;

// A subset search that has taken this many calls is given up and made again
// over the divisors in ascending order (divisor_subset_sum.cpp). The limit
// is some 600 times the calls of an average search, so it leaves every
// ordinary search alone, and a search given up costs at most this many
// calls more than the search in order: a wandering one stops within a
// millisecond. The longest search of the range is one given up at its
// 4097th call; its calls and time are docs/PERFORMANCE.md's
// (`hladiny_bench --slowest`).
inline constexpr std::int64_t kCallsBeforeSorting = 4096;

}  // namespace hladiny
