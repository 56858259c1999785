// Divisor list from the prime factors.
#include "classify/divisors_from_factors.h"

#include <algorithm>
#include <cmath>

#include "classify/divisor_list.h"

namespace hladiny {

std::int32_t buildDivisorListFromFactors(std::int32_t n, const Factorization& factors,
                                         WorkLists& work) {
    // The previous list had `used` entries, and the subset search never
    // touches a stack entry above it (its depth stays within the count).
    const std::int32_t used = work.list.count;
    std::fill(work.list.entry.begin() + 1, work.list.entry.begin() + used + 1, 0);
    std::fill(work.stack.entry.begin() + 1, work.stack.entry.begin() + used + 2, 0);

    // The divisors up to the square root, generated factor by factor.
    const auto root = static_cast<std::int64_t>(std::sqrt(double(n)));
    std::int32_t* small = work.small.entry.data();
    std::int32_t pairs = 1;
    small[1] = 1;
    for (int f = 0; f < factors.count; ++f) {
        const std::int64_t p = factors.factor[f].prime;
        const std::int32_t before = pairs;
        for (std::int32_t i = 1; i <= before; ++i) {
            std::int64_t d = small[i];
            for (std::uint32_t e = 0; e < factors.factor[f].exponent; ++e) {
                d *= p;
                if (d > root) break;
                small[++pairs] = static_cast<std::int32_t>(d);
            }
        }
    }
    std::sort(small + 1, small + pairs + 1);

    std::int32_t* co = work.co.entry.data();
    for (std::int32_t i = 1; i <= pairs; ++i) co[i] = n / small[i];
    const bool square = small[pairs] == co[pairs];
    return mergeDivisorPairs(work, pairs, square);
}

}  // namespace hladiny
