// findSubsetSum, one call of the search written recursively per turn of
// its loop, as docs/ALGORITHMS.md describes it.
#include "classify/subset_search.h"

#include <algorithm>

#include "classify/wrap32.h"
#include "debug_check.h"

namespace hladiny {

bool findSubsetSum(const DivisorList& list, std::int32_t target, IndexStack& stack,
                   SearchTrace* trace) {
    HLADINY_ASSERT(list.count >= 1 && list.count < kIndexStackCapacity);
    HLADINY_ASSERT(list.entry[1] == 1 && target >= 1);
    // The stack is cleared, as far as a search over this list can reach:
    // it never writes above entry count (an entry is pushed only on top of
    // an index above 1).
    HLADINY_ASSERT(std::all_of(stack.entry.begin(), stack.entry.begin() + list.count + 2,
                               [](std::int32_t e) { return e == 0; }));

    // Locals rather than members in the loop: the compiler keeps them in
    // registers instead of writing them back on every turn.
    const std::int32_t* entry = list.entry.data();
    std::int32_t* index = stack.entry.data();

    index[1] = list.count;  // the largest entry alone
    for (;;) {
        // Sum of the trial subset, from the bottom up to the first zero.
        std::int32_t sum = 0;
        std::int32_t depth = 0;
        while (index[depth + 1] != 0) {
            ++depth;
            sum = wrappingAdd(sum, entry[index[depth]]);
        }
        if (trace != nullptr) {
            ++trace->calls;
            if (depth > trace->maxDepth) trace->maxDepth = depth;
        }

        const std::int32_t top = index[depth];
        if (sum > target) {
            index[depth] = top - 1;  // the smallest member gives way
        } else if (sum == target) {
            return true;
        } else if (top > 1) {
            index[depth + 1] = top - 1;  // the next smaller entry joins
        } else {
            // The run 1, 2, ..., j at the top falls short whatever is chosen
            // among the j smallest entries: it goes as a whole.
            std::int32_t v = 1;
            do {
                index[depth] = 0;
                --depth;
                ++v;
            } while (depth > 0 && index[depth] == v);
            if (depth == 0) return false;
            index[depth] -= 1;
        }
    }
}

}  // namespace hladiny
