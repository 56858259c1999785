// SievedFacts: the facts of a block from the block sieve.
//
// The sieve (classify/block_sieve.h) tells which numbers a table entry
// divides and which may be abundant; the pass rule gives the screened ones;
// every other number that may be abundant is factored by trial division and
// decided exactly.
#pragma once

#include <cstdint>
#include <memory>

#include "classify/block_sieve.h"
#include "classify/factorize.h"
#include "classify/work_lists.h"
#include "fast_scan/block_facts.h"

namespace hladiny {

class SievedFacts final : public BlockFactsSource {
public:
    // Blocks of at most BlockSieve::kMaxBlockSize numbers.
    explicit SievedFacts(std::uint32_t blockSize);

    const BlockFacts& find(BlockFacts& facts, std::uint32_t first, std::uint32_t count,
                           const ScreenTable& table, std::uint32_t passesBegin) override;
    void takeEvery(std::uint32_t lanes) override {
        sieve_.skipBetweenBlocks((lanes - 1) * sieve_.blockSize());
    }

private:
    TrialDivider divider_;
    BlockSieve sieve_;
    Factorization factors_;
    std::unique_ptr<WorkLists> lists_;
};

}  // namespace hladiny
