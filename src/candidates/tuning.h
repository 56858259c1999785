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
// over the divisors in ascending order (divisor_subset_sum.cpp). The
// searches the scan makes take 6.17 calls on average; the longest, 4113
// calls in some 35 microseconds, is a search given up at its 4097th call,
// the first past the limit, and made again in order in 16 calls
// (`hladiny_bench --slowest`): the limit leaves every ordinary search alone
// and stops a wandering one within a millisecond.
inline constexpr std::int64_t kCallsBeforeSorting = 4096;

}  // namespace hladiny
