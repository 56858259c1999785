// The kind of one number, decided from its prime factors: the reference
// facts' way to the answers that buildDivisorList and findSubsetSum give.
//
// The divisor sum comes exactly from the factors and is then taken as the
// program's 32-bit arithmetic takes it. An abundant number whose proper
// divisors add up to less than 2^31 is decided by the search over its odd
// divisors; one with a larger sum, where the program's sums wrap, gets its
// divisor list (generated from the factors), a greedy first descent, and
// findSubsetSum.
#pragma once

#include <cstdint>

#include "candidates/divisor_subset_sum.h"
#include "candidates/factorization.h"
#include "classify/work_lists.h"
#include "reference/trial_divider.h"

namespace hladiny {

enum class NumberKind : std::uint8_t {
    kNotAbundant,  // the proper divisors add up to at most the number
    kSemiperfect,  // abundant, and some of its proper divisors make it up
    kWeird,        // abundant, and no subset of its proper divisors does
};

// Scratch space of classifyByFactors.
struct ClassifyWork {
    Factorization factors;
    WorkLists lists;
    OddDivisorWork oddDivisors;
};

// For 1 <= n <= 2^31 - 1. `abundancy` is the block sieve's estimate for n,
// or 0 (see TrialDivider::factorize).
NumberKind classifyByFactors(std::uint32_t n, float abundancy, const TrialDivider& divider,
                             ClassifyWork& work);

// For a multiple n of a screening table entry: every multiple of a
// semiperfect number is semiperfect, and abundant unless it is one of the
// perfect entries (kPerfectEntries) itself. No such number that the scan
// examines in full has a divisor sum past 2^31 - 1 (those begin their own
// pass and are screened), so the program's 32-bit sum agrees.
NumberKind classifyMultipleOfEntry(std::uint32_t n);

}  // namespace hladiny
