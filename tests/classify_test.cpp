// The classification: the screening table, the divisor list and the subset
// search, each against its worked examples and against brute force
// (brute_force.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <numeric>
#include <vector>

#include "classify/divisor_list.h"
#include "classify/screen_table.h"
#include "classify/subset_search.h"
#include "brute_force.h"

namespace hladiny {
namespace {

using testing::divisorsByTrial;
using testing::ReachableSums;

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
        const auto divisors = divisorsByTrial(n);
        const bool hasSemiperfectDivisor = std::any_of(divisors.begin(), divisors.end(), [&](std::int64_t d) {
            return semiperfect[static_cast<std::size_t>(d)];
        });
        const bool isSemiperfect = hasSemiperfectDivisor || ReachableSums(divisors, n).has(n);
        semiperfect[static_cast<std::size_t>(n)] = isSemiperfect;
        if (isSemiperfect && !hasSemiperfectDivisor) primitive.push_back(static_cast<std::int32_t>(n));
    }
    ASSERT_EQ(primitive.size(), 78u);

    ScreenTable table;
    table.entry.fill(-1);  // fillScreenTable must clear every entry itself
    fillScreenTable(table);
    for (int i = 1; i <= 78; ++i) EXPECT_EQ(table.entry[i], primitive[i - 1]) << "entry " << i;
    for (int i = 79; i <= kScreenTableCapacity; ++i) EXPECT_EQ(table.entry[i], 0) << "entry " << i;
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
    for (const Case& c : cases) {
        auto lists = freshLists();
        EXPECT_EQ(buildDivisorList(c.n, *lists), c.sum) << c.n;
        EXPECT_EQ(listOf(lists->list), c.list) << c.n;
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
        auto expected = divisorsByTrial(n);
        if (n == 1) expected = {1};  // 1 stands for itself
        ASSERT_EQ(std::vector<std::int64_t>(lists->list.entry.begin() + 1,
                                            lists->list.entry.begin() + 1 + lists->list.count),
                  expected)
            << n;
        ASSERT_EQ(sum, std::accumulate(expected.begin(), expected.end(), std::int64_t{0})) << n;
    }
}

// --- Subset search -------------------------------------------------------

struct SearchCase {
    std::int32_t n;
    bool found;
    std::int32_t calls;  // passes of the loop, each a call of the search written recursively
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
        EXPECT_EQ(trace.calls, c.calls) << c.n;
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
// program (the divisor list, then the subset search) and by brute force
// (brute_force.h); the search stays within its known bounds.
TEST(SubsetSearch, AgreesWithBruteForceUpToOneMillion) {
    constexpr std::int32_t kLimit = 1000000;
    const std::vector<std::int64_t> sums = testing::properDivisorSums(kLimit);
    auto lists = freshLists();
    std::vector<std::int32_t> programWeird;
    for (std::int32_t n = 1; n <= kLimit; ++n) {
        if (sums[static_cast<std::size_t>(n)] <= n) continue;
        const std::int32_t sum = buildDivisorList(n, *lists);
        ASSERT_EQ(sum, sums[static_cast<std::size_t>(n)]) << n;
        SearchTrace trace;
        if (!findSubsetSum(lists->list, sum - n, lists->stack, &trace)) programWeird.push_back(n);
        ASSERT_LE(trace.calls, 273) << n;
        ASSERT_LE(trace.maxDepth, 29) << n;
    }

    EXPECT_EQ(programWeird, testing::weirdNumbersUpTo(kLimit, sums));
    EXPECT_EQ(programWeird.size(), 1765u);
    EXPECT_EQ(std::count_if(programWeird.begin(), programWeird.end(),
                            [](std::int32_t n) { return n <= 100000; }),
              204);
    const std::vector<std::int32_t> first(programWeird.begin(), programWeird.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::int32_t>{70, 836, 4030, 5830, 7192, 7912, 9272, 10430}));
}

}  // namespace
}  // namespace hladiny
