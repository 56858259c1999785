// findSubsetSum: does some subset of DivisorList add up to target?
//
// A depth-first backtracking over subsets, largest members first, held as a
// stack of strictly decreasing indexes in IndexStack: no recursion, no
// allocation. The sum of the trial subset is worked out anew on every turn.
// A run 1, 2, ..., j of the smallest indexes at the top of a subset that falls
// short goes as a whole, since no choice among the j smallest entries can add
// more than all of them. docs/ALGORITHMS.md gives the proof of exactness.
#pragma once

#include <cstdint>

#include "classify/work_lists.h"

namespace hladiny {

// Counts kept for the tests and the benchmark: calls made (here a turn of
// the search's loop, each a call of the search written recursively; a call
// of the candidates' search), deepest stack.
struct SearchTrace {
    std::int32_t calls = 0;
    std::int32_t maxDepth = 0;
};

// The caller guarantees: list.count from 1 to kIndexStackCapacity - 1, entries 1
// to count positive and strictly ascending, target at least 1, and every
// stack entry 0. On return the stack names the subset found (true) or is all
// zero again (false).
bool findSubsetSum(const DivisorList& list, std::int32_t target, IndexStack& stack,
                   SearchTrace* trace = nullptr);

}  // namespace hladiny
