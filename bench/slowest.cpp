// The longest single steps of the scan over the whole range, which bound
// how long a line can wait on a console for the work that comes after it:
// the slowest block of facts (one thread), and the longest subset search
// that the member rule makes, counted in calls (the same in every run) and
// then timed alone. Also the searches the rule makes, by kind, and the two
// steps of the prefix search (kFirstSearchReach) of scans from 2, 10^6
// and 10^9.
#include <algorithm>
#include <cstdio>

#include "figures.h"
#include "harness.h"
#include "candidates/divisor_subset_sum.h"
#include "candidates/prefix_search.h"
#include "block_facts/generated_facts.h"
#include "block_facts/tuning.h"
#include "reference/search_counts.h"
#include "rules/scan_state.h"

namespace hladiny::bench {

namespace {

// The prefix search of a scan from `start`: its first stage, to
// kFirstSearchReach past the start, and the rest; the fastest of 20.
void prefixSearchSteps(std::uint32_t start) {
    double first = 1;
    double rest = 1;
    std::uint32_t firstNodes = 0;
    std::uint32_t allNodes = 0;
    for (int round = 0; round < 20; ++round) {
        NodeTable table;
        PrefixSearch search(kLastExamined, table);
        auto begin = Clock::now();
        search.searchFirst(start + kFirstSearchReach);
        first = std::min(first, seconds(begin));
        firstNodes = table.size() - 1;
        begin = Clock::now();
        search.searchToTheEnd();
        rest = std::min(rest, seconds(begin));
        allNodes = table.size() - 1;
    }
    std::printf("prefix search from %-10u     first stage %u nodes in %.2f ms, "
                "the rest to %u in %.2f ms\n",
                start, firstNodes, first * 1e3, allNodes, rest * 1e3);
}

}  // namespace

void slowestSteps() {
    std::printf("\n");
    for (const std::uint32_t start : {2u, 1000000u, 1000000000u}) prefixSearchSteps(start);
    const BlockRange blocks(2, kLastExamined, kBlockSize);
    GeneratedFacts generated;
    BlockFacts scratch(kBlockSize);
    if (!generated.prepare(blocks)) checkFailed("no memory for the generated facts");
    SearchCounts searches;
    generated.observeSearches(&searches);
    double slowest = 0;
    std::uint32_t slowestFirst = 0;
    std::int64_t levels = 0;
    for (std::uint32_t b = 0; b < blocks.blocks(); ++b) {
        const auto begin = Clock::now();
        levels += generated.workOut(scratch, b).levelsInBlock;
        const double took = seconds(begin);
        if (took > slowest) {
            slowest = took;
            slowestFirst = blocks.first(b);
        }
    }
    // A scan from 1 examines 1 in its first pass and every level in the
    // blocks from 2.
    if (levels != 2143122) checkFailed("the blocks from 2 do not hold the known 2143122 levels");

    const SearchCounts::Longest& longest = searches.longest;
    OddDivisorWork work;
    double alone = 1;
    for (int round = 0; round < 1000; ++round) {
        const auto begin = Clock::now();
        someDivisorsAddUpToWithin(longest.factors, longest.lo, longest.hi, work, longest.set);
        alone = std::min(alone, seconds(begin));
    }
    std::printf("\nsubset searches of the member rule: %llu of a kind, %llu of a range, %llu of U(m), "
                "%llu of a member; %.2f calls each on average\n",
                static_cast<unsigned long long>(searches.kinds), static_cast<unsigned long long>(searches.ranges),
                static_cast<unsigned long long>(searches.allDivisors),
                static_cast<unsigned long long>(searches.members), double(searches.calls) / double(searches.all()));
    std::printf("longest subset search:           for %llu (%s, [%lld, %lld]), %d calls, %d deep; "
                "%.1f us alone\n",
                static_cast<unsigned long long>(longest.n), longest.set == DivisorSet::kAll ? "all divisors" : "proper divisors",
                static_cast<long long>(longest.lo), static_cast<long long>(longest.hi), longest.trace.calls,
                longest.trace.maxDepth, alone * 1e6);
    std::printf("slowest block of facts:          %.2f ms (the block from %u, %u numbers, one thread)\n",
                slowest * 1e3, slowestFirst, kBlockSize);
}

}  // namespace hladiny::bench
