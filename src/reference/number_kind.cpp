// classifyByFactors: sum, abundance, and the search for the abundance among
// the divisors up to it.
#include "reference/number_kind.h"

#include "classify/screen_table.h"
#include "classify/subset_search.h"
#include "classify/wrap32.h"
#include "reference/divisors_from_factors.h"

namespace hladiny {
namespace {

// findSubsetSum's own first descent, with a running total: take every
// entry, largest first, that still fits. True means that those entries add
// up to target, so a subset exists; false decides nothing.
bool greedyReachesTarget(const DivisorList& list, std::int32_t target) {
    std::int32_t remaining = target;
    for (std::int32_t i = list.count; i >= 1 && remaining > 0; --i) {
        if (list.entry[i] <= remaining) remaining -= list.entry[i];
    }
    return remaining == 0;
}

}  // namespace

NumberKind classifyByFactors(std::uint32_t n, float abundancy, const TrialDivider& divider,
                             ClassifyWork& work) {
    divider.factorize(n, work.factors, abundancy);
    // The sum of the proper divisors as buildDivisorList adds it up.
    const std::uint64_t exactSum = divisorSum(work.factors) - n;
    const std::int32_t sum = wrapToInt32(exactSum);
    const auto number = static_cast<std::int32_t>(n);
    if (sum <= number) return NumberKind::kNotAbundant;
    const std::int32_t target = sum - number;  // both positive: no overflow
    // Where the proper divisors add up to less than 2^31 no sum of some of
    // them wraps, and the exact search gives the program's answer.
    if (exactSum <= 0x7fffffffu) {
        return someDivisorsAddUpTo(work.factors, target, work.oddDivisors) ? NumberKind::kSemiperfect
                                                                          : NumberKind::kWeird;
    }
    buildDivisorListFromFactors(work.factors, work.lists);
    if (greedyReachesTarget(work.lists.list, target)) return NumberKind::kSemiperfect;
    return findSubsetSum(work.lists.list, target, work.lists.stack) ? NumberKind::kSemiperfect
                                                                    : NumberKind::kWeird;
}

NumberKind classifyMultipleOfEntry(std::uint32_t n) {
    return isPerfectEntry(n) ? NumberKind::kNotAbundant : NumberKind::kSemiperfect;
}

}  // namespace hladiny
