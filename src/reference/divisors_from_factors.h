// The divisor list of a number whose prime factors are known: the reference
// facts' way to the same DivisorList that buildDivisorList gives, for the
// numbers whose divisor sums wrap.
//
// All divisors are generated from the factors in ascending order, by merging
// ascending runs, with no division and no sort. Only the list and stack
// entries up to the list's count before the call are cleared (no others
// can be set), not all 110000.
#pragma once

#include <cstdint>

#include "candidates/factorization.h"
#include "classify/work_lists.h"

namespace hladiny {

// Same sum and the same work.list and work.stack as buildDivisorList(n, work),
// for the n >= 1 with these factors; work.small and work.co serve as scratch.
std::int32_t buildDivisorListFromFactors(const Factorization& factors, WorkLists& work);

}  // namespace hladiny
