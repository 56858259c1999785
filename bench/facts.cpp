// The facts of 200 blocks on one thread, a number: the generated facts (the
// scan's), the reference facts from the block sieve, and the sieve alone;
// from 2 and from 10^9, the fastest of five rounds, the levels found
// compared between the sources and the rounds.
#include <algorithm>
#include <cstdio>

#include "figures.h"
#include "harness.h"
#include "block_facts/generated_facts.h"
#include "block_facts/tuning.h"
#include "reference/block_sieve.h"
#include "reference/sieved_facts.h"
#include "rules/scan_state.h"

namespace hladiny::bench {

void blockFacts() {
    static volatile std::uint64_t sink = 0;
    constexpr int kBlocks = 200;
    constexpr int kRounds = 5;
    const double numbers = double(kBlocks) * kBlockSize;
    GeneratedFacts generated;
    SievedFacts sieved;
    BlockSieve sieve(kLastExamined);
    BlockFacts scratch(kBlockSize);
    std::printf("\nblock facts, one thread     sieve ns   sieved facts ns   generated facts ns"
                "   (a number; fastest of %d)\n", kRounds);
    for (const std::uint32_t from : {2u, 1000000000u}) {
        // A scan from `from`; block 0 of it, which prepare() sets up, is
        // kept out of the time, as what a scan does once.
        const BlockRange blocks(from, kLastExamined, kBlockSize);
        double sieveOnly = 1e30;
        double bySieve = 1e30;
        double byPrefixes = 1e30;
        std::int64_t levels = -1;
        for (int round = 0; round < kRounds; ++round) {
            auto begin = Clock::now();
            for (std::uint32_t b = 1; b <= kBlocks; ++b) {
                sieve.sieve(blocks.first(b));
                sink = sink + sieve.mayBeAbundantWord(b % 64);  // read, so that the sieve is not left out
            }
            sieveOnly = std::min(sieveOnly, seconds(begin));

            if (!sieved.prepare(blocks)) checkFailed("no memory for the sieved facts");
            std::int64_t sievedLevels = sieved.workOut(scratch, 0).levelsInBlock;
            begin = Clock::now();
            for (std::uint32_t b = 1; b <= kBlocks; ++b) sievedLevels += sieved.workOut(scratch, b).levelsInBlock;
            bySieve = std::min(bySieve, seconds(begin));

            if (!generated.prepare(blocks)) checkFailed("no memory for the generated facts");
            std::int64_t generatedLevels = generated.workOut(scratch, 0).levelsInBlock;
            begin = Clock::now();
            for (std::uint32_t b = 1; b <= kBlocks; ++b) generatedLevels += generated.workOut(scratch, b).levelsInBlock;
            byPrefixes = std::min(byPrefixes, seconds(begin));

            if (sievedLevels != generatedLevels || (levels >= 0 && generatedLevels != levels)) {
                checkFailed("the block facts differ between their sources or rounds");
            }
            levels = generatedLevels;
        }
        std::printf("from %-22u %9.2f %17.2f %20.2f\n", from, sieveOnly / numbers * 1e9,
                    bySieve / numbers * 1e9, byPrefixes / numbers * 1e9);
    }
}

}  // namespace hladiny::bench
