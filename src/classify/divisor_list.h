// buildDivisorList: the ascending list of proper divisors of n, and their sum,
// by trial division up to the integer nearest to the square root of n.
//
// Each divisor m found up to the root brings its cofactor n / m; the divisors
// (ascending) and the cofactors (descending) are joined without sorting.
// docs/ALGORITHMS.md shows why the list is exact for every n up to 2^31 - 1.
//
// This is the straightforward scan's per-number path: it clears all of
// DivisorList and IndexStack on every call. The fast scan generates its
// candidates instead (candidates/) and is checked against the scan that
// uses this.
#pragma once

#include <cstdint>

#include "classify/work_lists.h"
#include "classify/wrap32.h"

namespace hladiny {

// Fills work.list with the proper divisors of n (count and entries), sets
// every work.stack entry to 0, overwrites the first pairs of work.small and
// work.co, and gives the sum of the list as a signed 32-bit value (a sum above
// 2147483647 wraps modulo 2^32; no number that the scan passes here has one).
// For n < 1, which has no square root, the list is left empty and the sum
// is 0; the scan never calls it so.
std::int32_t buildDivisorList(std::int32_t n, WorkLists& work);

}  // namespace hladiny
