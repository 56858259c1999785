// The candidates from their prefixes: the prefix search against brute
// force, the prime bits against a plain sieve, the member rule's outcomes on
// known numbers, and the subset search over a range of targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "candidates/divisor_subset_sum.h"
#include "candidates/member_rule.h"
#include "candidates/prefix_search.h"
#include "candidates/node_table.h"
#include "candidates/prime_bits.h"
#include "candidates/small_primes.h"
#include "candidates/tuning.h"
#include "classify/screen_table.h"
#include "classify/divisor_list.h"
#include "classify/subset_search.h"
#include "reference/search_counts.h"
#include "reference/trial_divider.h"
#include "brute_force.h"

namespace hladiny {
namespace {

using testing::divisorsByTrial;
using testing::ReachableSums;

// A table with the prefixes of every candidate up to `last`, or, searched
// only up to `firstBound`, of those up to there.
struct Prefixes {
    explicit Prefixes(std::uint32_t last, std::uint32_t firstBound = 0) : search(last, table) {
        search.searchFirst(firstBound != 0 ? firstBound : last);
    }
    NodeTable table;
    PrefixSearch search;
};

// A candidate and the sum of all its divisors, from its prefix.
struct Candidate {
    std::uint32_t n;
    std::uint64_t sigma;
    std::uint32_t prefix;
    bool operator<(const Candidate& other) const { return n < other.n; }
};

// Every candidate that the prefixes give, in order: the members m q and the
// members m P(m).
std::vector<Candidate> candidatesFromPrefixes(const Prefixes& prefixes) {
    const NodeTable& table = prefixes.table;
    PrimeBits primes(prefixes.search.largestMemberPrime());
    std::vector<Candidate> found;
    for (std::uint32_t i = 1; i < table.size(); ++i) {
        const SearchNode& prefix = table[i];
        if (prefix.qHigh <= prefix.largestPrime) continue;
        for (std::uint32_t q = primes.nextPrime(prefix.largestPrime + 1u); q <= prefix.qHigh;
             q = primes.nextPrime(q + 1)) {
            const std::uint64_t n = std::uint64_t{prefix.m} * q;
            if (!isMultipleOfEntry(static_cast<std::int64_t>(n))) {
                found.push_back({static_cast<std::uint32_t>(n), std::uint64_t{prefix.sigma} * (q + 1), i});
            }
        }
    }
    Factorization factors;
    for (const RepeatedPrimeMember& member : table.repeatedPrimeMembers()) {
        table.factorsOf(member.prefix, factors);
        factors.factor[static_cast<std::size_t>(factors.count - 1)].exponent += 1;
        found.push_back({member.n, divisorSum(factors), member.prefix});
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::uint32_t> numbersOf(const std::vector<Candidate>& candidates) {
    std::vector<std::uint32_t> numbers;
    for (const Candidate& c : candidates) numbers.push_back(c.n);
    return numbers;
}

// Up to 4 million every pruning of the search cuts somewhere: the bound on
// m P(m), the table entries, and the abundancy bound for every depth. The
// candidates it gives are exactly the abundant numbers that no entry
// divides, each once, found from divisor sums by a sieve.
TEST(PrefixSearch, GivesEveryCandidateOnceUpToABound) {
    constexpr std::uint32_t kBound = 4000000;
    std::vector<std::uint64_t> sigma(kBound + 1, 0);
    for (std::uint32_t d = 1; d <= kBound; ++d) {
        for (std::uint32_t n = d; n <= kBound; n += d) sigma[n] += d;
    }
    std::vector<std::uint32_t> expected;
    for (std::uint32_t n = 1; n <= kBound; ++n) {
        if (sigma[n] > 2ull * n && !isMultipleOfEntry(n)) expected.push_back(n);
    }
    const Prefixes prefixes(kBound);
    const std::vector<Candidate> candidates = candidatesFromPrefixes(prefixes);
    EXPECT_EQ(numbersOf(candidates), expected);
    for (const Candidate& c : candidates) ASSERT_EQ(c.sigma, sigma[c.n]) << c.n;
}

// Searched in two stages, as a scan from low down does: the same prefixes
// and members m P(m), those of the first stage at the same places, whatever
// the bound of the first stage.
TEST(PrefixSearch, InTwoStagesFindsTheSamePrefixesKeepingTheFirstOnesPlaces) {
    constexpr std::uint32_t kLast = 4000000;
    const Prefixes whole(kLast);
    const std::vector<Candidate> expected = candidatesFromPrefixes(whole);
    for (const std::uint32_t firstBound : {1000u, 300000u, 3999999u}) {
        Prefixes inSteps(kLast, firstBound);
        EXPECT_EQ(inSteps.search.searchedUpTo(), firstBound);
        std::vector<std::uint32_t> firstStep;
        for (std::uint32_t i = 0; i < inSteps.table.size(); ++i) firstStep.push_back(inSteps.table[i].m);
        const std::span<const RepeatedPrimeMember> repeatedNow = inSteps.table.repeatedPrimeMembers();
        const std::vector<RepeatedPrimeMember> repeatedBefore(repeatedNow.begin(), repeatedNow.end());
        inSteps.search.searchToTheEnd();
        EXPECT_EQ(inSteps.search.searchedUpTo(), kLast);
        ASSERT_EQ(inSteps.table.size(), whole.table.size()) << firstBound;
        for (std::uint32_t i = 0; i < firstStep.size(); ++i) {
            ASSERT_EQ(inSteps.table[i].m, firstStep[i]) << firstBound << " " << i;
        }
        for (std::size_t i = 0; i < repeatedBefore.size(); ++i) {
            ASSERT_EQ(inSteps.table.repeatedPrimeMembers()[i].n, repeatedBefore[i].n) << firstBound;
        }
        EXPECT_EQ(numbersOf(candidatesFromPrefixes(inSteps)), numbersOf(expected)) << firstBound;
    }
}

// The whole range: the counts that the prefixes give (the candidates
// counted by an independent sieve of divisor sums: 6950784; the prefixes
// that have any), the largest q
// that the prime bits must hold, and the premises of the 32-bit arithmetic:
// every prefix's sigma below 2^32, and every candidate's proper divisors
// adding up to less than 2^31, so that the exact searches give the
// program's answers.
TEST(PrefixSearch, TheWholeRangeHasItsKnownCountsAndBounds) {
    constexpr std::uint32_t kLast = 1222000001;
    const Prefixes prefixes(kLast);
    EXPECT_EQ(prefixes.table.size(), 45027u);  // the root and 45026 nodes
    EXPECT_EQ(prefixes.table.repeatedPrimeMembers().size(), 31531u);
    EXPECT_EQ(prefixes.search.largestMemberPrime(), kLast / 70);  // 70 q, 70 the least abundant prefix
    EXPECT_EQ(PrefixSearch::mostMemberPrime(kLast), kLast / 70);
    EXPECT_EQ(prefixes.search.boundPrimes(), 3731u);  // the rounding's bound (docs/ALGORITHMS.md)
    std::uint64_t mostSigma = 0;
    for (std::uint32_t i = 0; i < prefixes.table.size(); ++i) mostSigma = std::max<std::uint64_t>(mostSigma, prefixes.table[i].sigma);
    EXPECT_LT(mostSigma, std::uint64_t{1} << 32);
    const std::vector<Candidate> candidates = candidatesFromPrefixes(prefixes);
    EXPECT_EQ(candidates.size(), 6950784u);
    std::uint64_t mostProperSum = 0;
    std::vector<bool> withCandidates(prefixes.table.size(), false);
    for (const Candidate& c : candidates) {
        mostProperSum = std::max(mostProperSum, c.sigma - c.n);
        withCandidates[c.prefix] = true;
    }
    EXPECT_LT(mostProperSum, std::uint64_t{1} << 31);
    EXPECT_EQ(std::count(withCandidates.begin(), withCandidates.end(), true), 42071);
}

TEST(NodeTable, FactorsOfAPrefixFromItsParents) {
    const Prefixes prefixes(1000000);
    Factorization factors;
    for (std::uint32_t i = 1; i < prefixes.table.size(); i += 97) {
        prefixes.table.factorsOf(i, factors);
        std::uint64_t product = 1;
        for (int f = 0; f < factors.count; ++f) {
            if (f > 0) {
                ASSERT_LT(factors.factor[f - 1].prime, factors.factor[f].prime);
            }
            for (std::uint32_t e = 0; e < factors.factor[f].exponent; ++e) product *= factors.factor[f].prime;
        }
        EXPECT_EQ(product, prefixes.table[i].m);
        EXPECT_EQ(divisorSum(factors), prefixes.table[i].sigma);
        EXPECT_EQ(factors.factor[factors.count - 1].prime, prefixes.table[i].largestPrime);
    }
}

// --- Prime bits -------------------------------------------------------------

TEST(PrimeBits, AgreeWithAPlainSieveAcrossSegments) {
    // Several segments of 131072 numbers, and a limit that is itself prime.
    constexpr std::uint32_t kLimit = 1000003;
    std::vector<std::uint32_t> expected = oddPrimesUpTo(kLimit);
    expected.insert(expected.begin(), 2);
    PrimeBits primes(kLimit);
    std::vector<std::uint32_t> found;
    for (std::uint32_t q = primes.nextPrime(0); q != PrimeBits::kNone; q = primes.nextPrime(q + 1)) found.push_back(q);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(primes.nextPrime(kLimit), kLimit);
    EXPECT_EQ(primes.nextPrime(kLimit + 1), PrimeBits::kNone);
    // Asked out of order, from segments not yet sieved.
    PrimeBits fresh(kLimit);
    for (const std::uint32_t from : {999000u, 524288u, 262145u, 131071u, 3u, 4u, 2u, 1u}) {
        const auto next = std::lower_bound(expected.begin(), expected.end(), from);
        EXPECT_EQ(fresh.nextPrime(from), *next) << from;
    }
}

// --- The member rule --------------------------------------------------------

// Which way the rule went for one member, from the searches it made.
struct Outcome {
    bool weird;
    std::uint64_t ranges;
    std::uint64_t allDivisors;
    std::uint64_t members;
};

Outcome decide(const NodeTable& searched, std::uint32_t m, std::uint32_t q) {
    NodeTable table = searched;  // nothing learned yet of any prefix
    std::uint32_t index = 1;
    while (index < table.size() && table[index].m != m) ++index;
    EXPECT_LT(index, table.size()) << m << " is no prefix";
    MemberRule rule(table);
    SearchCounts searches;
    rule.observe(&searches);
    const bool weird = rule.weird(index, q);
    return {weird, searches.ranges, searches.allDivisors, searches.members};
}

TEST(MemberRule, EachOutcomeOnKnownNumbers) {
    const Prefixes prefixes(20000000);
    struct Case {
        std::uint32_t m;
        std::uint32_t q;
        Outcome expected;
        const char* why;
    };
    const Case cases[] = {
        // 70 is weird, sigma(70) = 144: 70 q with q > 144 is weird at once.
        {70, 149, {true, 0, 0, 0}, "10430: q above sigma(m)"},
        // 836 = 4 11 19 is weird, sigma(836) = 1680.
        {836, 1693, {true, 0, 0, 0}, "1415348: q above sigma(m)"},
        // Below sigma(70): 69 = 35 + 14 + 10 + 7 + 2 + 1 is in V(70), so s* is
        // 1 and the member itself is searched; 5810 is semiperfect.
        {70, 83, {false, 1, 0, 1}, "5810: s* within sigma(m) / q, the member decides"},
        // 10990 is weird; no m - s for s up to sigma / q is in V(m).
        {10990, 1753, {true, 1, 0, 0}, "19265470: s* above sigma(m) / q"},
        {10990, 1693, {true, 1, 0, 1}, "18606070: the member search finds it weird"},
        // 5810 is semiperfect, and so is every multiple.
        {5810, 89, {false, 0, 0, 0}, "517090: a semiperfect m"},
        // 8128 is perfect, and so every multiple is semiperfect.
        {8128, 131, {false, 0, 0, 0}, "1064768: a perfect m"},
        // Deficient m: q s* in U(m) settles it; else the member is searched.
        {6490, 61, {false, 0, 1, 0}, "395890: q s* in U(m)"},
        {6710, 239, {false, 0, 1, 1}, "1603690: not in U(m), the member is semiperfect"},
        {10, 7, {true, 0, 1, 1}, "70 itself, from m = 10"},
        {110, 53, {true, 0, 1, 1}, "5830, from m = 110"},
    };
    for (const Case& c : cases) {
        const Outcome got = decide(prefixes.table, c.m, c.q);
        EXPECT_EQ(got.weird, c.expected.weird) << c.why;
        EXPECT_EQ(got.ranges, c.expected.ranges) << c.why;
        EXPECT_EQ(got.allDivisors, c.expected.allDivisors) << c.why;
        EXPECT_EQ(got.members, c.expected.members) << c.why;
    }
}

// The record settles a weird m's members from weirdFrom on, without a
// search: the walk over the members reads it there. For 70, sigma(70) =
// 144 and s* = 1, so every q from 145 on has q s* > sigma(m).
TEST(MemberRule, TheRecordSettlesAWeirdPrefixsMembersFromItsBoundOn) {
    Prefixes prefixes(20000000);
    NodeTable& table = prefixes.table;
    std::uint32_t index = 1;
    while (index < table.size() && table[index].m != 70) ++index;
    ASSERT_LT(index, table.size());
    MemberRule rule(table);
    EXPECT_TRUE(rule.weirdAsRecorded(index, 149));  // learns the kind
    ASSERT_EQ(table[index].kind, NodeKind::kWeird);
    ASSERT_EQ(table[index].weirdFrom, 145u);
    SearchCounts searches;
    rule.observe(&searches);
    EXPECT_TRUE(rule.weirdAsRecorded(index, 145));
    EXPECT_TRUE(rule.weird(index, 145));
    EXPECT_EQ(searches.all(), 0u);
}

// A prefix whose parent is perfect or known to be semiperfect is a multiple
// of a semiperfect number: its kind needs no search. The first child of
// the perfect prefix 8128 (8128 * 131).
TEST(MemberRule, AMultipleOfAPerfectPrefixIsSemiperfectWithoutASearch) {
    Prefixes prefixes(1222000001);
    std::uint32_t child = 1;
    while (child < prefixes.table.size() && prefixes.table[prefixes.table[child].parent].m != 8128) ++child;
    ASSERT_LT(child, prefixes.table.size());
    const SearchNode& prefix = prefixes.table[child];
    ASSERT_EQ(prefix.kind, NodeKind::kAbundant);
    MemberRule rule(prefixes.table);
    SearchCounts searches;
    rule.observe(&searches);
    const std::uint32_t q = PrimeBits(prefix.qHigh).nextPrime(prefix.largestPrime + 1u);
    ASSERT_LE(q, prefix.qHigh);
    EXPECT_FALSE(rule.weird(child, q));
    EXPECT_EQ(searches.kinds, 0u);
    EXPECT_EQ(prefixes.table[child].kind, NodeKind::kSemiperfect);
    EXPECT_EQ(prefixes.table[child].semiperfectBelow, kEveryQ);
}

// The rule against the search of the member itself, on every candidate m q
// up to 20 million, one MemberRule for all (as the scan keeps one), so that
// what it learns of a prefix carries from member to member.
TEST(MemberRule, AgreesWithTheSearchOfEveryMember) {
    Prefixes prefixes(20000000);
    NodeTable& table = prefixes.table;
    PrimeBits primes(prefixes.search.largestMemberPrime());
    MemberRule rule(table);
    OddDivisorWork work;
    Factorization factors;
    std::uint64_t weird = 0;
    for (std::uint32_t i = 1; i < table.size(); ++i) {
        for (std::uint32_t q = primes.nextPrime(table[i].largestPrime + 1u); q <= table[i].qHigh;
             q = primes.nextPrime(q + 1)) {
            const std::uint64_t n = std::uint64_t{table[i].m} * q;
            if (isMultipleOfEntry(static_cast<std::int64_t>(n))) continue;
            table.factorsOf(i, factors);
            factors.factor[static_cast<std::size_t>(factors.count++)] = {q, 1};
            const bool expected =
                !someDivisorsAddUpTo(factors, static_cast<std::int64_t>(divisorSum(factors) - 2 * n), work);
            // What the rule settled before, as the walk over the members reads it.
            if (q >= table[i].weirdFrom) {
                ASSERT_TRUE(expected) << n;
            }
            if (q < table[i].semiperfectBelow) {
                ASSERT_FALSE(expected) << n;
            }
            ASSERT_EQ(rule.weird(i, q), expected) << n;
            weird += expected;
        }
    }
    for (const RepeatedPrimeMember& member : table.repeatedPrimeMembers()) {
        table.factorsOf(member.prefix, factors);
        factors.factor[static_cast<std::size_t>(factors.count - 1)].exponent += 1;
        const bool expected =
            !someDivisorsAddUpTo(factors, static_cast<std::int64_t>(divisorSum(factors) - 2ull * member.n), work);
        ASSERT_EQ(rule.repeatedPrimeWeird(member.prefix), expected) << member.n;
        weird += expected;
    }
    EXPECT_GT(weird, 0u);
}

// --- Subset sums over a range of targets ------------------------------------

// Every n from 2 to `limit` with its factors, its divisors (`set`), their
// total and a table of the sums that subsets of them reach, up to `top`
// past the total.
template <typename Check>
void withReachableSums(std::uint32_t limit, DivisorSet set, std::int64_t top, Check check) {
    TrialDivider divider(limit);
    Factorization factors;
    for (std::uint32_t n = 2; n <= limit; ++n) {
        divider.factorize(n, factors);
        const std::vector<std::int64_t> divisors = divisorsByTrial(n, set == DivisorSet::kAll);
        const std::int64_t total = std::accumulate(divisors.begin(), divisors.end(), std::int64_t{0});
        check(n, factors, total, ReachableSums(divisors, total + top));
    }
}

// For every n up to 600, every range [lo, hi] of widths 0 to 12 from 0 up to
// the sum of all divisors, and both sets of divisors: against a table of the
// sums that subsets reach.
TEST(DivisorSubsetSum, WithinARangeAgreesWithATableOfReachableSums) {
    OddDivisorWork work;
    for (const DivisorSet set : {DivisorSet::kProper, DivisorSet::kAll}) {
        withReachableSums(600, set, 1, [&](std::uint32_t n, const Factorization& factors, std::int64_t total,
                                           const ReachableSums& reachable) {
            for (std::int64_t lo = 0; lo <= total + 1; ++lo) {
                bool any = false;
                for (std::int64_t hi = lo; hi <= std::min(lo + 12, total + 1); ++hi) {
                    any = any || reachable.has(hi);
                    ASSERT_EQ(someDivisorsAddUpToWithin(factors, lo, hi, work, set), any)
                        << n << (set == DivisorSet::kAll ? " all" : " proper") << " [" << lo << ", " << hi << "]";
                }
            }
        });
    }
}

// The search over the odd divisors, for every target from 1 to the sum of
// all divisors (n itself included, which must never count), against a
// table of the sums that the proper divisors reach.
TEST(DivisorSubsetSum, AgreesWithATableOfReachableSumsForEveryTarget) {
    OddDivisorWork work;
    withReachableSums(3000, DivisorSet::kProper, 3000, [&](std::uint32_t n, const Factorization& factors,
                                                          std::int64_t total, const ReachableSums& reachable) {
        for (std::int64_t t = 1; t <= total + n; ++t) {
            ASSERT_EQ(someDivisorsAddUpTo(factors, t, work), reachable.has(t)) << n << " " << t;
        }
    });
}

// The weird numbers up to 1000000, each abundant number decided from its
// factors by the search over the odd divisors, against brute force
// (brute_force.h).
TEST(DivisorSubsetSum, FindsTheWeirdNumbersOfBruteForceUpToOneMillion) {
    constexpr std::int32_t kLimit = 1000000;
    const std::vector<std::int64_t> sums = testing::properDivisorSums(kLimit);
    TrialDivider divider(kLimit);
    OddDivisorWork work;
    Factorization factors;
    std::vector<std::int32_t> weird;
    for (std::int32_t n = 2; n <= kLimit; ++n) {
        const std::int64_t sum = sums[static_cast<std::size_t>(n)];
        if (sum <= n) continue;
        divider.factorize(static_cast<std::uint32_t>(n), factors);
        ASSERT_EQ(divisorSum(factors), static_cast<std::uint64_t>(sum + n)) << n;
        if (!someDivisorsAddUpTo(factors, sum - n, work)) weird.push_back(n);
    }
    EXPECT_EQ(weird, testing::weirdNumbersUpTo(kLimit, sums));
}

// An odd number has every cap 1: a plain subset sum, where the search over
// the divisors as generated can wander. This one did, deciding 1209244113
// = 23 * 52575831 by way of U(52575831); the search gives up and goes again
// over the divisors in order. Its answers, whichever way they
// come, against a table of every sum of the divisors.
TEST(DivisorSubsetSum, ASearchThatWandersIsMadeAgainInOrder) {
    const std::uint32_t m = 52575831;  // 3^3 7 11^4 19
    Factorization factors;
    TrialDivider(m).factorize(m, factors);
    const std::vector<std::int64_t> divisors = divisorsByTrial(m, true);
    const auto sigma = std::accumulate(divisors.begin(), divisors.end(), std::int64_t{0});
    const ReachableSums reachable(divisors, sigma);
    OddDivisorWork work;
    SearchTrace trace;
    const std::int64_t hard = 23 * std::int64_t{2 * m - 103072000};  // q (2m - sigma(m))
    const bool found = someDivisorsAddUpTo(factors, hard, work, DivisorSet::kAll, &trace);
    EXPECT_EQ(found, reachable.has(hard));
    EXPECT_GT(trace.calls, kCallsBeforeSorting);  // it gave up once, and went again in order
    for (std::int64_t t = hard - 50; t <= hard + 50; ++t) {
        EXPECT_EQ(someDivisorsAddUpTo(factors, t, work, DivisorSet::kAll), reachable.has(t)) << t;
    }
}

// Large numbers of each shape the search meets, against the reference
// search over the whole divisor list: many twos, odd abundant numbers, a
// large prime factor, the most divisors, the top of the range.
TEST(DivisorSubsetSum, AgreesWithTheReferenceSearchOnLargeNumbers) {
    constexpr std::uint32_t kLargest = 2147483647u;
    TrialDivider divider(kLargest);
    Factorization factors;
    auto lists = std::make_unique<WorkLists>();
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

}  // namespace
}  // namespace hladiny
