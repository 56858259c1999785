// The kind of one examined number, decided from its prime factors: the fast
// scan's way to the answers that buildDivisorList and findSubsetSum give.
//
// The divisor sum comes exactly from the factors and is then taken as the
// program's 32-bit arithmetic takes it. Only an abundant number gets its
// divisor list (generated from the factors); the greedy first descent
// settles most of those, and findSubsetSum decides the rest.
#pragma once

#include <cstdint>

#include "classify/factorize.h"
#include "classify/work_lists.h"

namespace hladiny {

enum class NumberKind : std::uint8_t {
    kNotAbundant,  // the proper divisors add up to at most the number
    kSemiperfect,  // abundant, and some of its proper divisors make it up
    kWeird,        // abundant, and no subset of its proper divisors does
};

// For 1 <= n <= 1222000001. `abundancy` is the block sieve's estimate for n,
// or 0 (see TrialDivider::factorize). `factors` and `lists` are scratch space.
NumberKind classifyByFactors(std::uint32_t n, float abundancy, const TrialDivider& divider,
                             Factorization& factors, WorkLists& lists);

// For a multiple n of a screening table entry: every multiple of a
// semiperfect number is semiperfect, and abundant unless it is one of the
// perfect entries (kPerfectEntries) itself. No such number that the scan
// examines in full has a divisor sum past 2^31 - 1 (those begin their own
// pass and are screened), so the program's 32-bit sum agrees.
NumberKind classifyMultipleOfEntry(std::uint32_t n);

}  // namespace hladiny
