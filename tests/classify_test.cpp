// The classification: the screening table, the divisor list and the subset
// search, each against its worked examples and against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <numeric>
#include <vector>

#include "candidates/divisor_subset_sum.h"
#include "classify/divisor_list.h"
#include "classify/screen_table.h"
#include "classify/subset_search.h"
#include "reference/block_sieve.h"
#include "reference/divisors_from_factors.h"
#include "reference/number_kind.h"
#include "reference/trial_divider.h"

namespace hladiny {
namespace {

// --- Brute force, written without the program's algorithms ---------------

std::vector<std::int64_t> properDivisorsByTrial(std::int64_t n) {
    std::vector<std::int64_t> divisors;
    for (std::int64_t d = 1; d < n; ++d) {
        if (n % d == 0) divisors.push_back(d);
    }
    return divisors;
}

// Subset sum by dynamic programming over a bitset of reachable sums.
bool subsetSumByTable(const std::vector<std::int64_t>& values, std::int64_t target) {
    std::vector<bool> reachable(static_cast<std::size_t>(target) + 1, false);
    reachable[0] = true;
    for (const std::int64_t v : values) {
        if (v > target) continue;
        for (std::int64_t s = target; s >= v; --s) {
            if (reachable[static_cast<std::size_t>(s - v)]) reachable[static_cast<std::size_t>(s)] = true;
        }
        if (reachable[static_cast<std::size_t>(target)]) return true;
    }
    return reachable[static_cast<std::size_t>(target)];
}

std::unique_ptr<WorkLists> freshLists() { return std::make_unique<WorkLists>(); }

std::vector<std::int32_t> listOf(const DivisorList& list) {
    return {list.entry.begin() + 1, list.entry.begin() + 1 + list.count};
}

// --- Screening table -----------------------------------------------------

TEST(ScreenTable, HoldsExactlyThePrimitiveSemiperfectNumbersUpTo5576) {
    // Semiperfect: some subset of the proper divisors adds up to n.
    // Primitive: no proper divisor is semiperfect.
    std::vector<bool> semiperfect(5577, false);
    std::vector<std::int32_t> primitive;
    for (std::int64_t n = 2; n <= 5576; ++n) {
        const auto divisors = properDivisorsByTrial(n);
        const bool hasSemiperfectDivisor = std::any_of(divisors.begin(), divisors.end(), [&](std::int64_t d) {
            return semiperfect[static_cast<std::size_t>(d)];
        });
        const bool isSemiperfect = hasSemiperfectDivisor || subsetSumByTable(divisors, n);
        semiperfect[static_cast<std::size_t>(n)] = isSemiperfect;
        if (isSemiperfect && !hasSemiperfectDivisor) primitive.push_back(static_cast<std::int32_t>(n));
    }
    ASSERT_EQ(primitive.size(), 78u);

    ScreenTable table;
    table.entry.fill(-1);  // fillScreenTable must clear every entry itself
    fillScreenTable(table);
    for (int i = 1; i <= 78; ++i) EXPECT_EQ(table.entry[i], primitive[i - 1]) << "entry " << i;
    for (int i = 79; i <= kScreenTableRoom; ++i) EXPECT_EQ(table.entry[i], 0) << "entry " << i;
}

TEST(ScreenTable, MatchesMultiplesOfAnEntryWhateverTheSign) {
    ScreenTable table;
    fillScreenTable(table);
    struct Case {
        std::int32_t n;
        bool screened;
    };
    const Case cases[] = {
        {0, true},  {1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, true},
        {7, false}, {12, true}, {70, false}, {836, false}, {945, true}, {5576, true},
        {5576 * 7919, true},           // every multiple of the last entry
        {1222000000, true},            // 20 divides it, 6 does not
        {1222000001, false},           // the last number any scan examines
        {-6, true}, {-945, true}, {-7, false},
        {INT_MIN, false},              // a power of two: no entry divides it
        {INT_MAX, false},
        {5590, false},                 // 2 * 5 * 13 * 43: a multiple of no entry
    };
    for (const Case& c : cases) EXPECT_EQ(screenCandidate(table, c.n), c.screened) << c.n;
}

// --- Divisor list --------------------------------------------------------

TEST(DivisorList, WorkedExamples) {
    struct Case {
        std::int32_t n;
        std::vector<std::int32_t> list;
        std::int32_t sum;
    };
    const Case cases[] = {
        {1, {1}, 1},
        {2, {1}, 1},
        {3, {1}, 1},  // the trial limit 2 lies above the root and does not divide
        {7, {1}, 1},
        {4, {1, 2}, 3},
        {9, {1, 3}, 4},
        {6, {1, 2, 3}, 6},
        {12, {1, 2, 3, 4, 6}, 16},
        {36, {1, 2, 3, 4, 6, 9, 12, 18}, 55},
        {70, {1, 2, 5, 7, 10, 14, 35}, 74},
        {945, {1, 3, 5, 7, 9, 15, 21, 27, 35, 45, 63, 105, 135, 189, 315}, 975},
        {1221991849, {1, 13, 169, 2689, 34957, 454441, 7230721, 93999373}, 101722364},
        {1222000001, {1, 17, 71882353}, 71882371},
    };
    TrialDivider divider(1222000001);
    for (const Case& c : cases) {
        auto lists = freshLists();
        EXPECT_EQ(buildDivisorList(c.n, *lists), c.sum) << c.n;
        EXPECT_EQ(listOf(lists->list), c.list) << c.n;

        Factorization factors;
        divider.factorize(static_cast<std::uint32_t>(c.n), factors);
        auto fast = freshLists();
        EXPECT_EQ(buildDivisorListFromFactors(factors, *fast), c.sum) << c.n;
        EXPECT_EQ(listOf(fast->list), c.list) << c.n;
    }
}

TEST(DivisorList, TopOfTheRangeAndTheMostDivisors) {
    auto lists = freshLists();
    EXPECT_EQ(buildDivisorList(1222000000, *lists), 2124832160);
    EXPECT_EQ(lists->list.count, 223);
    buildDivisorList(1102701600, *lists);  // the most divisors in the range: 1440
    EXPECT_EQ(lists->list.count, 1439);
}

TEST(DivisorList, ALaterShorterListLeavesNoOldEntries) {
    auto lists = freshLists();
    buildDivisorList(36, *lists);
    lists->stack.entry[3] = 5;  // as a search might leave it
    EXPECT_EQ(buildDivisorList(7, *lists), 1);
    EXPECT_EQ(lists->list.count, 1);
    EXPECT_TRUE(std::all_of(lists->list.entry.begin() + 2, lists->list.entry.end(),
                            [](std::int32_t e) { return e == 0; }));
    EXPECT_TRUE(std::all_of(lists->stack.entry.begin(), lists->stack.entry.end(),
                            [](std::int32_t e) { return e == 0; }));
    EXPECT_EQ(lists->small.entry[2], 2);  // the pair arrays keep their old entries
}

TEST(DivisorList, AgreesWithTrialDivisionByEveryCandidate) {
    auto lists = freshLists();
    for (std::int32_t n = 1; n <= 5000; ++n) {
        const std::int32_t sum = buildDivisorList(n, *lists);
        auto expected = properDivisorsByTrial(n);
        if (n == 1) expected = {1};  // 1 stands for itself
        ASSERT_EQ(std::vector<std::int64_t>(lists->list.entry.begin() + 1,
                                            lists->list.entry.begin() + 1 + lists->list.count),
                  expected)
            << n;
        ASSERT_EQ(sum, std::accumulate(expected.begin(), expected.end(), std::int64_t{0})) << n;
    }
}

TEST(DivisorList, FromFactorsAgreesWithTrialDivisionAcrossTheRange) {
    // Consecutive calls, so that the partial clearing of the fast builder
    // (and the subset search in between) is tested as the scan uses it.
    TrialDivider divider(1222000001);
    auto reference = freshLists();
    auto fast = freshLists();
    Factorization factors;
    std::uint32_t n = 1;
    for (int i = 0; i < 3000; ++i) {
        n = n < 200000 ? n + 1 : static_cast<std::uint32_t>((std::uint64_t{n} * 7919 + 12345) % 1222000001) + 1;
        divider.factorize(n, factors);
        const std::int32_t expected = buildDivisorList(static_cast<std::int32_t>(n), *reference);
        ASSERT_EQ(buildDivisorListFromFactors(factors, *fast), expected) << n;
        ASSERT_EQ(fast->list.entry, reference->list.entry) << n;
        ASSERT_EQ(fast->list.count, reference->list.count) << n;
        ASSERT_EQ(fast->stack.entry, reference->stack.entry) << n;
        if (expected > static_cast<std::int32_t>(n)) {
            findSubsetSum(fast->list, expected - static_cast<std::int32_t>(n), fast->stack);
        }
        if (i == 2000) n = 200000;
    }
}

// --- Subset search -------------------------------------------------------

struct SearchCase {
    std::int32_t n;
    bool found;
    std::int32_t steps;
    std::vector<std::int32_t> stack;  // from the bottom, on return
};

TEST(SubsetSearch, WorkedExamplesStepByStep) {
    const SearchCase cases[] = {
        {12, true, 2, {4}},
        {24, true, 1, {7}},
        {18, true, 3, {}},
        {20, true, 4, {}},
        {70, false, 7, {}},
        {836, false, 11, {}},
        {4030, false, 15, {}},
        {5830, false, 15, {}},
        {36, true, 8, {8, 1}},
        {945, true, 14, {8, 2}},
        {1575, true, 21, {11, 4, 2, 1}},
        {2958, true, 21, {13, 8, 5, 3}},
    };
    for (const SearchCase& c : cases) {
        auto lists = freshLists();
        const std::int32_t sum = buildDivisorList(c.n, *lists);
        SearchTrace trace;
        EXPECT_EQ(findSubsetSum(lists->list, sum - c.n, lists->stack, &trace), c.found) << c.n;
        EXPECT_EQ(trace.steps, c.steps) << c.n;
        std::vector<std::int32_t> stack;
        for (int i = 1; lists->stack.entry[i] != 0; ++i) stack.push_back(lists->stack.entry[i]);
        if (c.found && c.stack.empty()) {
            EXPECT_EQ(stack.size(), 1u) << c.n << ": a single member";
        } else {
            EXPECT_EQ(stack, c.stack) << c.n;
        }
        if (!c.found) {
            EXPECT_TRUE(std::all_of(lists->stack.entry.begin(), lists->stack.entry.end(),
                                    [](std::int32_t e) { return e == 0; }));
        }
    }
}

// The weird numbers up to 1000000, each abundant number decided by the
// program (divisors from the factors, then the subset search; and the fast
// scan's search over the odd divisors) and by an
// independent classifier: a number is semiperfect when a proper divisor is,
// else when a table of reachable sums over its divisors hits its excess.
TEST(SubsetSearch, AgreesWithAnIndependentClassifierUpToOneMillion) {
    constexpr std::int32_t kLimit = 1000000;
    std::vector<std::int64_t> sigma(kLimit + 1, 0);
    for (std::int32_t d = 1; d <= kLimit; ++d) {
        for (std::int32_t m = 2 * d; m <= kLimit; m += d) sigma[m] += d;
    }
    std::vector<bool> semiperfect(kLimit + 1, false);
    std::vector<std::int32_t> independentWeird;
    for (std::int32_t n = 2; n <= kLimit; ++n) {
        if (semiperfect[n]) continue;  // marked by a semiperfect divisor
        bool isSemiperfect = sigma[n] == n;
        if (sigma[n] > n) {
            std::vector<std::int64_t> divisors;
            for (std::int64_t d = 1; d * d <= n; ++d) {
                if (n % d != 0) continue;
                divisors.push_back(d);
                if (d * d != n && d != 1) divisors.push_back(n / d);
            }
            isSemiperfect = subsetSumByTable(divisors, sigma[n] - n);
            if (!isSemiperfect) independentWeird.push_back(n);
        }
        if (isSemiperfect) {
            for (std::int32_t m = n; m <= kLimit; m += n) semiperfect[m] = true;
        }
    }

    TrialDivider divider(kLimit);
    auto lists = freshLists();
    OddDivisorWork oddDivisors;
    Factorization factors;
    std::vector<std::int32_t> programWeird;
    for (std::int32_t n = 1; n <= kLimit; ++n) {
        if (sigma[n] <= n) continue;
        divider.factorize(static_cast<std::uint32_t>(n), factors);
        const std::int32_t sum = buildDivisorListFromFactors(factors, *lists);
        ASSERT_EQ(sum, sigma[n]) << n;
        SearchTrace trace;
        const bool found = findSubsetSum(lists->list, sum - n, lists->stack, &trace);
        if (!found) programWeird.push_back(n);
        ASSERT_EQ(someDivisorsAddUpTo(factors, sum - n, oddDivisors), found) << n;
        ASSERT_LE(trace.steps, 273) << n;
        ASSERT_LE(trace.maxDepth, 29) << n;
    }

    EXPECT_EQ(programWeird, independentWeird);
    EXPECT_EQ(programWeird.size(), 1765u);
    EXPECT_EQ(std::count_if(programWeird.begin(), programWeird.end(),
                            [](std::int32_t n) { return n <= 100000; }),
              204);
    const std::vector<std::int32_t> first(programWeird.begin(), programWeird.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::int32_t>{70, 836, 4030, 5830, 7192, 7912, 9272, 10430}));
}

// The search over the odd divisors, for every target from 1 to
// the sum of all divisors (n itself included, which must never count),
// against a table of the sums that the proper divisors reach.
TEST(DivisorSubsetSum, AgreesWithATableOfReachableSumsForEveryTarget) {
    constexpr std::uint32_t kLimit = 3000;
    TrialDivider divider(kLimit);
    Factorization factors;
    OddDivisorWork oddDivisors;
    for (std::uint32_t n = 2; n <= kLimit; ++n) {
        const std::vector<std::int64_t> divisors = properDivisorsByTrial(n);
        const std::int64_t sum = std::accumulate(divisors.begin(), divisors.end(), std::int64_t{0});
        std::vector<bool> reachable(static_cast<std::size_t>(sum + n) + 1, false);
        reachable[0] = true;
        for (const std::int64_t d : divisors) {
            for (std::int64_t s = sum; s >= d; --s) {
                if (reachable[static_cast<std::size_t>(s - d)]) reachable[static_cast<std::size_t>(s)] = true;
            }
        }
        divider.factorize(n, factors);
        for (std::int64_t t = 1; t <= sum + n; ++t) {
            ASSERT_EQ(someDivisorsAddUpTo(factors, t, oddDivisors),
                      static_cast<bool>(reachable[static_cast<std::size_t>(t)]))
                << n << " " << t;
        }
    }
}

// Large numbers of each shape the search meets, against the reference
// search over the whole divisor list: many twos, odd abundant numbers, a
// large prime factor, the most divisors, the top of the range.
TEST(DivisorSubsetSum, AgreesWithTheReferenceSearchOnLargeNumbers) {
    constexpr std::uint32_t kLargest = 2147483647u;
    TrialDivider divider(kLargest);
    Factorization factors;
    auto lists = freshLists();
    OddDivisorWork oddDivisors;
    // All with their proper divisors adding up to less than 2^31, where the
    // reference search's sums cannot wrap.
    const std::uint32_t numbers[] = {
        1073741824u,         1048576u * 2039u, 65536u * 32749u,   4096u * 262139u,
        945u * 2000003u,     111546435u,       888725984u,        1222000001u,
        1221999998u,         1024u * 3u * 5u * 7u * 11u * 13u,
    };
    for (const std::uint32_t n : numbers) {
        divider.factorize(n, factors);
        const std::int32_t sum = buildDivisorList(static_cast<std::int32_t>(n), *lists);
        ASSERT_EQ(std::uint64_t(sum), divisorSum(factors) - n) << n;
        for (const std::int64_t t : {std::int64_t{1}, std::int64_t{n} / 7, std::int64_t{n} / 2 - 1,
                                     std::int64_t{sum} - n, std::int64_t{sum} - 1}) {
            if (t < 1 || t > sum) continue;
            ASSERT_EQ(someDivisorsAddUpTo(factors, t, oddDivisors),
                      findSubsetSum(lists->list, static_cast<std::int32_t>(t), lists->stack))
                << n << " " << t;
            std::fill(lists->stack.entry.begin(), lists->stack.entry.end(), 0);
        }
    }
}

// The block sieve against exact divisor sums: a number it leaves out is not
// abundant, and for a number it lets through (which the scan factors when
// no table entry divides it), factoring stopped by its estimate finds the
// same factors as factoring to the root. Blocks of the
// full size and of a size that ends inside a cache-sized piece, at the
// bottom, in the middle and at the top of the range.
TEST(BlockSieve, LeavesOutOnlyNumbersThatAreNotAbundant) {
    constexpr std::uint32_t kLargest = 1222000001u;
    TrialDivider divider(kLargest);
    Factorization byEstimate;
    Factorization toTheRoot;
    for (const std::uint32_t blockSize : {BlockSieve::kMaxBlockSize, std::uint32_t{20480}}) {
        BlockSieve sieve(kLargest, blockSize);
        for (const std::uint32_t first : {1u, 1000003u, 1000000000u, kLargest + 1 - blockSize}) {
            sieve.sieve(first);
            int candidates = 0;
            for (std::uint32_t i = 0; i < blockSize; ++i) {
                const std::uint32_t n = first + i;
                const bool mayBeAbundant = (sieve.mayBeAbundantWord(i / 64) >> (i % 64)) & 1u;
                if (mayBeAbundant) {
                    ++candidates;
                    divider.factorize(n, byEstimate, sieve.abundancyEstimate(i));
                    divider.factorize(n, toTheRoot);
                    ASSERT_EQ(byEstimate.count, toTheRoot.count) << n;
                    for (int f = 0; f < toTheRoot.count; ++f) {
                        ASSERT_EQ(byEstimate.factor[f].prime, toTheRoot.factor[f].prime) << n;
                        ASSERT_EQ(byEstimate.factor[f].exponent, toTheRoot.factor[f].exponent) << n;
                    }
                } else if (!mayBeAbundant && i % 97 == 0) {
                    divider.factorize(n, toTheRoot);
                    ASSERT_LE(divisorSum(toTheRoot), 2ull * n) << n;
                }
            }
            EXPECT_GT(candidates, 0) << first;
        }
    }
}

// classifyByFactors, as the reference facts call it, against the scan's path
// (the divisor list by trial division, its wrapped sum, the subset search):
// small levels and near misses, odd abundant numbers, and numbers whose
// proper divisors add up to 2^31 or more, where the program's sum wraps and
// the reference search decides.
TEST(NumberKind, FromTheFactorsAgreesWithTheReferencePath) {
    constexpr std::uint32_t kLargest = 2147483647u;
    TrialDivider divider(kLargest);
    auto fast = std::make_unique<ClassifyWork>();
    auto reference = freshLists();
    const std::uint32_t numbers[] = {12, 70, 836, 945, 4030, 5775, 10430, 1222000001u,
                                     735134400u, 1102701600u, 2095133040u, 2147483646u};
    for (const std::uint32_t n : numbers) {
        const std::int32_t sum = buildDivisorList(static_cast<std::int32_t>(n), *reference);
        const auto number = static_cast<std::int32_t>(n);
        NumberKind expected = NumberKind::kNotAbundant;
        if (sum > number) {
            expected = findSubsetSum(reference->list, sum - number, reference->stack)
                           ? NumberKind::kSemiperfect
                           : NumberKind::kWeird;
        }
        EXPECT_EQ(classifyByFactors(n, 0, divider, *fast), expected) << n;
    }
}

}  // namespace
}  // namespace hladiny
