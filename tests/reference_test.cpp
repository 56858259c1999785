// The reference facts, which the tests and the benchmarks check the
// program against: the divisor list from the factors against trial
// division, the block sieve against exact divisor sums, and the kind of a
// number from its factors against the program's own path.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "candidates/factorization.h"
#include "classify/divisor_list.h"
#include "classify/subset_search.h"
#include "reference/block_sieve.h"
#include "reference/divisors_from_factors.h"
#include "reference/number_kind.h"
#include "reference/trial_divider.h"

namespace hladiny {
namespace {

std::unique_ptr<WorkLists> freshLists() { return std::make_unique<WorkLists>(); }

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
