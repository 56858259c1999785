// someDivisorsAddUpTo: the exact test of whether some divisors of a number
// add up to a target (or to some value in a range), from its prime factors.
//
// The member rule (member_rule.h) asks it of a prefix m (its proper
// divisors, or all of them) and of a candidate itself (the proper divisors
// that add up to the abundance sigma(n) - 2n, when the others add up to n).
// Write n = 2^k m' with m' odd: every divisor is 2^i d with d an odd
// divisor and i from 0 to k, and the powers of two that go with one d add
// up to any c from 0 to 2^(k+1) - 1, once each (c's binary digits). So the
// question is whether
//
//     sum over the odd divisors d of c_d d = target,  0 <= c_d <= 2^(k+1) - 1,
//
// with c_(m') at most 2^k - 1 among the proper divisors, since 2^k m' is n
// itself. The odd divisors are far fewer than all the divisors, and only
// those up to the target count; they are listed as they are generated,
// prime by prime, which is roughly ascending. From the bottom up the first
// ones often fill a whole interval: once d_0 = 1 up to d_i reach every value
// from 0 to their largest sum R_i, and d_(i+1) is at most R_i + 1, the
// interval goes on to d_(i+1). The search goes from the last divisor down,
// each c_d from the largest that fits, and stops a branch as soon as what is
// left lies in such an interval (found) or above what the smaller divisors
// can reach (not found). A search that wanders (kCallsBeforeSorting) is
// made again over the divisors sorted. docs/ALGORITHMS.md has the proof.
//
// The sums are exact (64-bit); the caller keeps to numbers whose proper
// divisors add up to less than 2^31, where the program's 32-bit sums do not
// wrap and the exact answer is the program's.
#pragma once

#include <cstdint>

#include <array>

#include "candidates/factorization.h"
#include "classify/subset_search.h"

namespace hladiny {

// The odd divisors up to a target, and what the search keeps for each.
struct OddDivisorWork {
    // Capacity for every divisor of a number below 2^31 (at most 1600).
    static constexpr int kCapacity = 1600;
    std::array<std::int32_t, kCapacity> divisors{};
    std::array<std::int64_t, kCapacity> cap{};
    std::array<std::int64_t, kCapacity> reach{};
};

// Which divisors of the number may be taken: its proper divisors, or all of
// them, the number itself among them.
enum class DivisorSet { kProper, kAll };

// Whether a subset of the divisors of the number with these factors (at
// least 2) adds up to target (at least 1). The trace, where given, counts the
// calls of the search and its deepest nesting.
bool someDivisorsAddUpTo(const Factorization& factors, std::int64_t target,
                         OddDivisorWork& work, DivisorSet set = DivisorSet::kProper,
                         SearchTrace* trace = nullptr);

// Whether a subset of those divisors adds up to some value from lo to hi
// (0 <= lo <= hi); the same search with a range for its target.
bool someDivisorsAddUpToWithin(const Factorization& factors, std::int64_t lo, std::int64_t hi,
                               OddDivisorWork& work, DivisorSet set = DivisorSet::kProper,
                               SearchTrace* trace = nullptr);

}  // namespace hladiny
