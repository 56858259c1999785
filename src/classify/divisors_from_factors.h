// The divisor list of a number whose prime factors are known: the fast
// scan's way to the same DivisorList that buildDivisorList gives.
//
// The divisors up to the square root are generated from the factors and
// sorted (at most 720 of them), their cofactors taken, and the pairs joined
// exactly as buildDivisorList joins them. Only the list and stack entries
// that the previous number used are cleared, not all 110000.
#pragma once

#include <cstdint>

#include "classify/factorize.h"
#include "classify/work_lists.h"

namespace hladiny {

// Same result and the same state of work.list and work.stack as
// buildDivisorList(n, work), for n >= 1 with the given factors, provided
// work.list and work.stack were last filled by these two functions and the
// subset search.
std::int32_t buildDivisorListFromFactors(std::int32_t n, const Factorization& factors,
                                         WorkLists& work);

}  // namespace hladiny
