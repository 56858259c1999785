// SievedFacts: the pass rule over the sieve's words, and the candidates
// decided from their factors.
#include "fast_scan/sieved_facts.h"

#include <bit>

#include "classify/number_kind.h"
#include "debug_check.h"
#include "scan/scan_state.h"
#include "scan/screening_step.h"

namespace hladiny {

// The sieve works in 32 bits: numbers, a block added to them, and the
// squares of its primes up to the root of the largest number all stay below
// 2^32 for numbers below 2^31.
static_assert(kLastExamined < (std::int64_t{1} << 31));

SievedFacts::SievedFacts(std::uint32_t blockSize)
    : divider_(static_cast<std::uint32_t>(kLastExamined)),
      sieve_(kLastExamined, blockSize),
      lists_(std::make_unique<WorkLists>()) {}

const BlockFacts& SievedFacts::find(BlockFacts& facts, std::uint32_t first, std::uint32_t count,
                                    const ScreenTable& table, std::uint32_t passesBegin) {
    HLADINY_ASSERT(count >= 1 && count <= sieve_.blockSize());
    HLADINY_ASSERT(first >= passesBegin && first >= 1);
    facts.first = first;
    facts.count = count;
    facts.levels = 0;
    sieve_.sieve(first);

    bool previousScreened = screenedBefore(table, static_cast<std::int32_t>(first),
                                           static_cast<std::int32_t>(passesBegin));
    const std::uint32_t words = (count + 63) / 64;
    for (std::uint32_t w = 0; w < words; ++w) {
        const std::uint32_t inWord = std::min<std::uint32_t>(64, count - w * 64);
        const std::uint64_t valid = inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
        const std::uint64_t divisible = sieve_.divisibleWord(w);
        const std::uint64_t screened = screenedInPass(divisible, previousScreened) & valid;
        previousScreened = (screened >> 63) != 0;
        facts.screened[w] = screened;

        // The numbers examined in full that may be abundant: well under one
        // in a hundred, each decided exactly.
        std::uint64_t abundant = 0;
        std::uint64_t weird = 0;
        for (std::uint64_t candidates = sieve_.mayBeAbundantWord(w) & ~screened & valid;
             candidates != 0; candidates &= candidates - 1) {
            const int j = std::countr_zero(candidates);
            const std::uint32_t i = w * 64 + static_cast<std::uint32_t>(j);
            NumberKind kind;
            if ((divisible >> j) & 1u) {
                // Examined in full after a screened number, yet a multiple
                // of a table entry itself.
                kind = classifyMultipleOfEntry(first + i);
                HLADINY_ASSERT(kind == classifyByFactors(first + i, 0, divider_, factors_, *lists_));
            } else {
                kind = classifyByFactors(first + i, sieve_.abundancyEstimate(i), divider_, factors_,
                                         *lists_);
            }
            if (kind == NumberKind::kNotAbundant) continue;
            abundant |= std::uint64_t{1} << j;
            if (kind == NumberKind::kWeird) {
                weird |= std::uint64_t{1} << j;
                ++facts.levels;
            }
        }
        facts.abundant[w] = abundant;
        facts.weird[w] = weird;
    }
    return facts;
}

}  // namespace hladiny
