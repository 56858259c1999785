// SievedFacts: the pass rule over the sieve's words, and the numbers that
// may be abundant decided from their factors.
#include "reference/sieved_facts.h"

#include <bit>
#include <vector>

#include "debug_check.h"
#include "rules/pass_rule.h"

namespace hladiny {

SievedFacts::SievedFacts() = default;
SievedFacts::~SievedFacts() = default;

bool SievedFacts::prepare(const BlockRange& blocks) {
    blocks_ = blocks;
    divider_ = std::make_unique<TrialDivider>(blocks.last());
    sieve_ = std::make_unique<BlockSieve>(blocks.last(), blocks.blockSize());
    work_ = std::make_unique<ClassifyWork>();
    return true;
}

const BlockFacts& SievedFacts::workOut(BlockFacts& facts, std::uint32_t block) {
    const std::uint32_t first = blocks_.first(block);
    const std::uint32_t count = blocks_.count(block);
    facts.clear(first, count);
    sieve_->sieve(first);

    // The sieve's words of the block's numbers (it sieves a whole block).
    const std::uint32_t words = facts.words();
    std::vector<std::uint64_t> divisible(words);
    for (std::uint32_t w = 0; w < words; ++w) divisible[w] = sieve_->divisibleWord(w);
    if (count % 64 != 0) divisible[words - 1] &= (std::uint64_t{1} << (count % 64)) - 1;
    screenedInPass(divisible.data(), words,
                   screenedBefore(static_cast<std::int32_t>(first), static_cast<std::int32_t>(blocks_.passesBegin())),
                   facts.screened.get());

    for (std::uint32_t w = 0; w < words; ++w) {
        // The numbers examined in full that may be abundant, each decided
        // exactly: under one in a hundred (reference/block_sieve.h).
        std::uint64_t candidates = sieve_->mayBeAbundantWord(w) & ~facts.screened[w];
        if (w == words - 1 && count % 64 != 0) candidates &= (std::uint64_t{1} << (count % 64)) - 1;
        for (; candidates != 0; candidates &= candidates - 1) {
            const int j = std::countr_zero(candidates);
            const std::uint32_t i = w * 64 + static_cast<std::uint32_t>(j);
            NumberKind kind;
            if ((divisible[w] >> j) & 1u) {
                // Examined in full after a screened number, yet a multiple
                // of a table entry itself.
                kind = classifyMultipleOfEntry(first + i);
                HLADINY_ASSERT(kind == classifyByFactors(first + i, 0, *divider_, *work_));
            } else {
                kind = classifyByFactors(first + i, sieve_->abundancyEstimate(i), *divider_, *work_);
            }
            if (kind == NumberKind::kNotAbundant) continue;
            facts.abundant[w] |= std::uint64_t{1} << j;
            if (kind == NumberKind::kWeird) {
                facts.levels[w] |= std::uint64_t{1} << j;
                ++facts.levelsInBlock;
            }
        }
    }
    return facts;
}

}  // namespace hladiny
