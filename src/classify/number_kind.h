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

// For 1 <= n <= 1222000001. `factors` and `lists` are scratch space.
NumberKind classifyByFactors(std::uint32_t n, const TrialDivider& divider,
                             Factorization& factors, WorkLists& lists);

}  // namespace hladiny
