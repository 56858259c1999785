// someDivisorsAddUpTo: the fast scan's exact test of whether some of n's
// proper divisors add up to a target, from n's prime factors.
//
// The classification asks for proper divisors that add up to the abundance
// sigma(n) - 2n (the others then add up to n). Write n = 2^k m with m odd:
// every divisor is 2^i d with d an odd divisor and i from 0 to k, and the
// powers of two that go with one d add up to any c from 0 to 2^(k+1) - 1,
// once each (c's binary digits). So the question is whether
//
//     sum over the odd divisors d of c_d d = target,  0 <= c_d <= 2^(k+1) - 1,
//
// with c_m at most 2^k - 1, since 2^k m is n itself. The odd divisors are far
// fewer than all the divisors, and only those up to the target count; they
// are listed as they are generated, prime by prime, which is roughly
// ascending. From the bottom up the first ones often fill a whole interval:
// once d_0 = 1 up to d_i reach every value from 0 to their largest sum R_i,
// and d_(i+1) is at most R_i + 1, the interval goes on to d_(i+1). The
// search goes from the last divisor down, each c_d from the largest that
// fits, and stops a branch as soon as what is left lies in such an interval
// (found) or above what the smaller divisors can reach (not found).
// docs/ALGORITHMS.md has the proof.
//
// The sums are exact, so the answer is the reference search's wherever the
// program's 32-bit sums do not wrap; the caller keeps to that case.
#pragma once

#include <cstdint>

#include "classify/factorize.h"
#include "classify/subset_search.h"
#include "classify/work_lists.h"

namespace hladiny {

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
