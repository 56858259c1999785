// classifyByFactors: sum, abundance, greedy descent, full search.
#include "classify/number_kind.h"

#include "classify/divisors_from_factors.h"
#include "classify/subset_search.h"
#include "classify/wrap32.h"

namespace hladiny {

NumberKind classifyByFactors(std::uint32_t n, float abundancy, const TrialDivider& divider,
                             Factorization& factors, WorkLists& lists) {
    divider.factorize(n, factors, abundancy);
    // The sum of the proper divisors as buildDivisorList adds it up.
    const std::int32_t sum = wrapToInt32(divisorSum(factors) - n);
    const auto number = static_cast<std::int32_t>(n);
    if (sum <= number) return NumberKind::kNotAbundant;
    buildDivisorListFromFactors(factors, lists);
    const std::int32_t target = sum - number;  // both positive: no overflow
    if (greedyReachesTarget(lists.list, target)) return NumberKind::kSemiperfect;
    return findSubsetSum(lists.list, target, lists.stack) ? NumberKind::kSemiperfect
                                                          : NumberKind::kWeird;
}

NumberKind classifyMultipleOfEntry(std::uint32_t n) {
    const bool perfect = n == 6 || n == 28 || n == 496;
    return perfect ? NumberKind::kNotAbundant : NumberKind::kSemiperfect;
}

}  // namespace hladiny
