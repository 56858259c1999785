// The odd divisors up to the target, and the bounded search over them.
#include "candidates/divisor_subset_sum.h"

#include <algorithm>
#include <limits>

#include "candidates/tuning.h"
#include "debug_check.h"

namespace hladiny {
namespace {

// The odd divisors up to `limit`, factor by factor: for each power of an
// odd prime, the divisors that the previous power gave, times the prime,
// where the product stays within the limit (what is left out would only
// grow). Not sorted: the search needs no order, and the list comes out
// roughly ascending, each prime's multiples after the divisors without it.
// Every product divides n: none overflows.
int oddDivisorsUpTo(const Factorization& factors, std::int64_t limit, OddDivisorWork& work) {
    std::int32_t* const divisors = work.divisors.data();
    int count = 1;
    divisors[0] = 1;
    for (int f = 0; f < factors.count; ++f) {
        const auto p = static_cast<std::int32_t>(factors.factor[f].prime);
        if (p == 2) continue;
        const std::int64_t fits = limit / p;
        int from = 0;
        int to = count;
        for (std::uint32_t e = 0; e < factors.factor[f].exponent && from < to; ++e) {
            const int next = count;
            for (int i = from; i < to; ++i) {
                if (divisors[i] <= fits) divisors[count++] = divisors[i] * p;
            }
            from = next;
            to = count;
        }
    }
    HLADINY_ASSERT(count <= OddDivisorWork::kCapacity);
    return count;
}

struct Search {
    const std::int32_t* divisor;  // odd divisors, divisor[0] = 1
    const std::int64_t* cap;      // the most of each that may be taken
    const std::int64_t* reach;    // reach[i]: the most that 0..i add up to
    int intervalTop;              // 0..intervalTop reach every value up to reach[intervalTop]
    SearchTrace* trace;           // for the tests and the benchmark, else null
    std::int64_t callsLeft;       // the search gives up when none are left
    bool gaveUp = false;

    // Whether divisors 0..top (top >= intervalTop), each taken at most its
    // cap times, add up to some value from lo to hi (0 <= lo <= hi); false,
    // and gaveUp, once the calls run out.
    bool reaches(int top, std::int64_t lo, std::int64_t hi, std::int32_t depth) {
        if (trace != nullptr) {
            ++trace->calls;
            trace->maxDepth = std::max(trace->maxDepth, depth);
        }
        if (--callsLeft < 0) [[unlikely]] {
            gaveUp = true;
            return false;
        }
        for (;;) {
            // lo itself lies within the interval that the first divisors
            // fill, without walking down to it.
            if (lo <= reach[intervalTop]) return true;
            while (top > intervalTop && divisor[top] > hi) --top;
            if (lo > reach[top]) return false;  // also where top fell to intervalTop
            // Take c of d, and at most reach[top - 1] from those below it.
            const std::int64_t d = divisor[top];
            const std::int64_t below = reach[top - 1];
            const std::int64_t most = std::min(cap[top], hi / d);
            const std::int64_t least = lo > below ? (lo - below + d - 1) / d : 0;
            if (least > most) return false;  // no multiple of d leaves a rest in reach
            for (std::int64_t c = most; c > least; --c) {
                if (reaches(top - 1, std::max<std::int64_t>(0, lo - c * d), hi - c * d, depth + 1)) {
                    return true;
                }
                if (gaveUp) return false;
            }
            // The last choice without a call.
            lo = std::max<std::int64_t>(0, lo - least * d);
            hi -= least * d;
            --top;
        }
    }
};

// The caps and reaches of the divisors in their order, and the interval
// that the first of them fill.
Search prepareSearch(OddDivisorWork& work, int count, std::int64_t oddPart, std::int64_t powers,
                     DivisorSet set, SearchTrace* trace) {
    const std::int32_t* d = work.divisors.data();
    std::int64_t* cap = work.cap.data();
    std::int64_t* reach = work.reach.data();
    int intervalTop = 0;
    std::int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        // Among the proper divisors the odd part goes without its top power
        // of two: that is n.
        cap[i] = set == DivisorSet::kProper && d[i] == oddPart ? powers / 2 : powers;
        if (i == intervalTop + 1 && d[i] <= sum + 1) intervalTop = i;
        sum += cap[i] * d[i];
        reach[i] = sum;
    }
    return Search{d, cap, reach, intervalTop, trace, 0};
}

}  // namespace

bool someDivisorsAddUpToWithin(const Factorization& factors, std::int64_t lo, std::int64_t hi,
                               OddDivisorWork& work, DivisorSet set, SearchTrace* trace) {
    HLADINY_ASSERT(lo >= 0 && lo <= hi);
    const bool even = factors.count > 0 && factors.factor[0].prime == 2;
    const std::uint32_t twos = even ? factors.factor[0].exponent : 0;
    std::int64_t oddPart = 1;
    for (int f = even ? 1 : 0; f < factors.count; ++f) {
        for (std::uint32_t e = 0; e < factors.factor[f].exponent; ++e) oddPart *= factors.factor[f].prime;
    }
    HLADINY_ASSERT((oddPart << twos) >= 2);

    const int count = oddDivisorsUpTo(factors, hi, work);
    const std::int64_t powers = (std::int64_t{2} << twos) - 1;  // 1 + 2 + ... + 2^k
    Search search = prepareSearch(work, count, oddPart, powers, set, trace);
    search.callsLeft = kCallsBeforeSorting;
    const bool found = search.reaches(count - 1, lo, hi, 1);
    if (!search.gaveUp) return found;
    // As generated the divisors come roughly in order, which serves nearly
    // every search and needs no sort; but without a factor 2 every cap is 1,
    // a plain subset sum, and a few of those wander (1209244113 = 23 *
    // 52575831, by way of U(52575831), the worst of the range, takes
    // milliseconds unsorted). In order, the bounds cut them short: no
    // search of the range then passes kCallsBeforeSorting calls
    // (docs/PERFORMANCE.md, `hladiny_bench --slowest`).
    std::sort(work.divisors.begin(), work.divisors.begin() + count);
    search = prepareSearch(work, count, oddPart, powers, set, trace);
    search.callsLeft = std::numeric_limits<std::int64_t>::max();
    return search.reaches(count - 1, lo, hi, 1);
}

bool someDivisorsAddUpTo(const Factorization& factors, std::int64_t target, OddDivisorWork& work,
                         DivisorSet set, SearchTrace* trace) {
    HLADINY_ASSERT(target >= 1);
    return someDivisorsAddUpToWithin(factors, target, target, work, set, trace);
}

}  // namespace hladiny
