// Divisor list from the prime factors.
#include "reference/divisors_from_factors.h"

#include <algorithm>
#include <utility>

#include "classify/wrap32.h"
#include "debug_check.h"

namespace hladiny {

std::int32_t buildDivisorListFromFactors(const Factorization& factors, WorkLists& work) {
    // Only the entries up to the list's count can be nonzero, in the list
    // and in the stack of a search over it: cleared in part.
    DivisorList& list = work.list;
    IndexStack& stack = work.stack;
    const auto before = static_cast<std::size_t>(list.count);
    std::fill(list.entry.begin() + 1, list.entry.begin() + 1 + before, 0);
    std::fill(stack.entry.begin() + 1, stack.entry.begin() + 1 + before, 0);

    // All divisors in ascending order, factor by factor: the divisors so far
    // times p^0, p^1, ..., p^e are e + 1 ascending runs, merged one by one.
    // Multiplications and merges only: no division, no sort. The merges go
    // back and forth between the list itself and the first pair array,
    // beginning where the last one ends in the list, so that nothing is
    // copied at the end; the second pair array holds the run being merged
    // (a number below 2^31 has at most 1600 divisors). std::merge, with its
    // branches, measured faster here than merges without them, whose loads
    // wait on each comparison.
    std::uint32_t merges = 0;
    for (int f = 0; f < factors.count; ++f) merges += factors.factor[f].exponent;
    std::int32_t* inList = list.entry.data() + 1;
    std::int32_t* aside = work.small.entry.data() + 1;
    std::int32_t* divisors = merges % 2 == 0 ? inList : aside;
    std::int32_t* other = merges % 2 == 0 ? aside : inList;
    std::int32_t* run = work.co.entry.data() + 1;
    std::int32_t total = 1;
    divisors[0] = 1;
    for (int f = 0; f < factors.count; ++f) {
        const auto p = static_cast<std::int32_t>(factors.factor[f].prime);
        const std::int32_t base = total;
        // The first run is the divisors so far; each next one is the last
        // times p (every product divides n, so none overflows).
        std::copy(divisors, divisors + base, run);
        for (std::uint32_t e = 0; e < factors.factor[f].exponent; ++e) {
            for (std::int32_t i = 0; i < base; ++i) run[i] *= p;
            std::merge(divisors, divisors + total, run, run + base, other);
            std::swap(divisors, other);
            total += base;
        }
    }
    HLADINY_ASSERT(divisors == inList);

    // Every divisor but n itself, the last; 1 alone stands for itself, as it
    // does on the trial division path.
    if (total == 1) {
        list.count = 1;
        return 1;
    }
    const std::int32_t n = inList[total - 1];
    inList[total - 1] = 0;
    list.count = total - 1;
    // The sum of the list in the program's 32-bit arithmetic.
    return wrapToInt32(divisorSum(factors) - static_cast<std::uint32_t>(n));
}

}  // namespace hladiny
