// SievedFacts: the facts of a block from the block sieve: the reference
// that the generated facts (block_facts/generated_facts.h) are checked
// against, word by word, in the tests and the benchmark.
//
// The sieve (reference/block_sieve.h) tells which numbers a table entry
// divides and which may be abundant; the pass rule gives the screened ones;
// every other number that may be abundant is factored by trial division and
// decided exactly. Any block can be asked for, in any order.
#pragma once

#include <cstdint>
#include <memory>

#include "block_facts/block_facts.h"
#include "reference/block_sieve.h"
#include "reference/number_kind.h"
#include "reference/trial_divider.h"

namespace hladiny {

class SievedFacts final : public BlockFactsSource {
public:
    SievedFacts();
    ~SievedFacts() override;

    // Blocks of at most BlockSieve::kMaxBlockSize numbers.
    bool prepare(const BlockRange& blocks) override;
    const BlockFacts& workOut(BlockFacts& facts, std::uint32_t block) override;

private:
    BlockRange blocks_;
    std::unique_ptr<TrialDivider> divider_;
    std::unique_ptr<BlockSieve> sieve_;
    std::unique_ptr<ClassifyWork> work_;
};

}  // namespace hladiny
