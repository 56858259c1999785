// classifyByFactors: sum, abundance, and the search for the abundance among
// the divisors up to it.
#include "classify/number_kind.h"

#include "classify/divisor_subset_sum.h"
#include "classify/divisors_from_factors.h"
#include "classify/screen_table.h"
#include "classify/subset_search.h"
#include "classify/wrap32.h"

namespace hladiny {

NumberKind classifyByFactors(std::uint32_t n, float abundancy, const TrialDivider& divider,
                             Factorization& factors, WorkLists& lists) {
    divider.factorize(n, factors, abundancy);
    // The sum of the proper divisors as buildDivisorList adds it up.
    const std::uint64_t exactSum = divisorSum(factors) - n;
    const std::int32_t sum = wrapToInt32(exactSum);
    const auto number = static_cast<std::int32_t>(n);
    if (sum <= number) return NumberKind::kNotAbundant;
    const std::int32_t target = sum - number;  // both positive: no overflow
    // Where the proper divisors add up to less than 2^31 no sum of some of
    // them wraps, and the exact search gives the program's answer. (Only
    // numbers with many small factors, which the screening table catches
    // long before, come near it.)
    if (exactSum <= 0x7fffffffu) {
        return someDivisorsAddUpTo(factors, target, lists.oddDivisors) ? NumberKind::kSemiperfect
                                                                    : NumberKind::kWeird;
    }
    buildDivisorListFromFactors(factors, lists);
    if (greedyReachesTarget(lists.list, target)) return NumberKind::kSemiperfect;
    return findSubsetSum(lists.list, target, lists.stack) ? NumberKind::kSemiperfect
                                                          : NumberKind::kWeird;
}

NumberKind classifyMultipleOfEntry(std::uint32_t n) {
    return isPerfectEntry(n) ? NumberKind::kNotAbundant : NumberKind::kSemiperfect;
}

}  // namespace hladiny
