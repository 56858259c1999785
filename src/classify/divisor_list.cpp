// buildDivisorList: the pairs (d, n / d) by trial division up to the
// nearest integer to the root, then merged into one ascending list.
#include "classify/divisor_list.h"

#include <cmath>

namespace hladiny {
namespace {

// Joins the pairs 1 to `pairs` of work.small (ascending) and
// work.co (descending) into work.list, the cofactor n itself left out and a
// square root listed once, and gives the sum.
std::int32_t mergeDivisorPairs(WorkLists& work, std::int32_t pairs, bool square) {
    DivisorList& list = work.list;
    const std::int32_t* small = work.small.entry.data();
    const std::int32_t* co = work.co.entry.data();

    // The lower half, ascending.
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= pairs; ++i) list.entry[++count] = small[i];

    // The upper half: cofactors from the second-smallest up, never n
    // itself; for a square the pair (r, r) gives r once.
    const std::int32_t upperStart = square ? pairs - 1 : pairs;
    for (std::int32_t i = upperStart; i >= 2; --i) list.entry[++count] = co[i];
    list.count = count;

    // The sum, in the program's 32-bit arithmetic.
    std::int32_t sum = 0;
    for (std::int32_t i = 1; i <= count; ++i) sum = wrappingAdd(sum, list.entry[i]);
    return sum;
}

}  // namespace

std::int32_t buildDivisorList(std::int32_t n, WorkLists& work) {
    DivisorList& list = work.list;

    // Everything cleared first, so that every path leaves a clean list and
    // an empty index stack.
    list.entry.fill(0);
    list.count = 0;
    work.stack.entry.fill(0);
    if (n < 1) return 0;

    // The trial limit: the integer nearest to the square root. No square
    // root of an integer lies on a half, and below 2^31 a double is exact
    // enough to round the right way.
    const std::int32_t root = static_cast<std::int32_t>(std::lround(std::sqrt(double(n))));

    // The pairs. The trial divisor 1 always stores the pair (1, n), so the
    // pair compared is always this call's own.
    std::int32_t* small = work.small.entry.data();
    std::int32_t* co = work.co.entry.data();
    bool square = false;
    std::int32_t k = 1;
    std::int32_t m = 1;
    do {
        if (n % m == 0) {
            small[k] = m;
            co[k] = n / m;
            ++k;
        }
        if (small[k - 1] == co[k - 1]) square = true;
        ++m;
    } while (m < root + 1);
    return mergeDivisorPairs(work, k - 1, square);
}

}  // namespace hladiny
