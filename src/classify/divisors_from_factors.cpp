// Divisor list from the prime factors.
#include "classify/divisors_from_factors.h"

#include <algorithm>

#include "classify/wrap32.h"

namespace hladiny {

std::int32_t buildDivisorListFromFactors(const Factorization& factors, WorkLists& work) {
    // Only the entries up to the high-water marks can be nonzero.
    DivisorList& list = work.list;
    IndexStack& stack = work.stack;
    std::fill(list.entry.begin() + 1, list.entry.begin() + list.highWater + 1, 0);
    std::fill(stack.entry.begin() + 1, stack.entry.begin() + stack.highWater + 1, 0);
    list.highWater = 0;
    stack.highWater = 0;

    // All divisors in ascending order, factor by factor: the divisors so far
    // times p^0, p^1, ..., p^e are e + 1 ascending runs, merged one by one.
    // Multiplications and merges only: no division, no sort. The two pair
    // arrays serve as the scratch space, the merge going back and forth
    // between them (a number below 2^31 has at most 1600 divisors).
    std::int32_t* divisors = work.small.entry.data() + 1;
    std::int32_t* other = work.co.entry.data() + 1;
    std::int32_t* run = work.co.entry.data() + 1 + kPairRoom / 2;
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

    // Every divisor but n itself, in 32-bit arithmetic as the trial division
    // path adds them; 1 alone stands for itself, as it does there.
    if (total == 1) {
        list.entry[1] = 1;
        list.count = 1;
        list.highWater = 1;
        return 1;
    }
    list.count = total - 1;
    list.highWater = list.count;
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < total - 1; ++i) {
        list.entry[i + 1] = divisors[i];
        sum = wrappingAdd(sum, divisors[i]);
    }
    return sum;
}

}  // namespace hladiny
