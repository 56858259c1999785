// BlockFacts: what the scan needs to know of a block of consecutive numbers
// before it writes their lines, found without writing anything.
//
// For every number: whether its pass screens it (the reliable-value line)
// and, for a number examined in full, whether it is abundant and whether it
// is a level. Kept as 64-bit words, bit j of word w for the number
// first + 64 w + j. The facts of a block depend on nothing written before
// it; only the level numbers in the lines need the count of the blocks
// before.
#pragma once

#include <algorithm>
#include <cstdint>

#include "block_facts/block_range.h"
#include "heap.h"

namespace hladiny {

struct BlockFacts {
    // The words of a block of `blockSize` numbers, left unwritten; where
    // they cannot be had, none (allocated() says which).
    explicit BlockFacts(std::uint32_t blockSize)
        : screened(HeapArray<std::uint64_t>::allocate(blockSize / 64)),
          abundant(HeapArray<std::uint64_t>::allocate(blockSize / 64)),
          levels(HeapArray<std::uint64_t>::allocate(blockSize / 64)) {}
    bool allocated() const { return screened && abundant && levels; }

    // The facts of the `count` numbers from `first`: no abundant numbers
    // and no levels yet. The screened words are left to the pass rule,
    // which writes every one of them.
    void clear(std::uint32_t firstNumber, std::uint32_t numbers) {
        first = firstNumber;
        count = numbers;
        levelsInBlock = 0;
        std::fill_n(abundant.get(), words(), 0);
        std::fill_n(levels.get(), words(), 0);
    }
    std::uint32_t words() const { return (count + 63) / 64; }

    std::uint32_t first = 0;  // the first number of the block
    std::uint32_t count = 0;  // numbers in the block
    HeapArray<std::uint64_t> screened;  // screened at the head of its pass
    HeapArray<std::uint64_t> abundant;  // examined in full and abundant
    HeapArray<std::uint64_t> levels;    // of those, the levels
    std::int32_t levelsInBlock = 0;       // the bits set in levels
};

// Where the facts of a block come from: the scan generates them
// (block_facts/generated_facts.h); the tests compare them with the reference
// facts, and the benchmark hands over facts worked out beforehand.
class BlockFactsSource {
public:
    virtual ~BlockFactsSource() = default;
    // Before a scan over `blocks`, on the dialogue thread: everything the
    // source needs for it, allocated here, so that workOut() allocates
    // nothing; the scan is then set up at block 0. False where the memory
    // for it cannot be had (the source then holds nothing for a scan).
    [[nodiscard]] virtual bool prepare(const BlockRange& blocks) = 0;
    // The facts of block `block` of the scan prepared: worked out into
    // `scratch`, or kept elsewhere already. Each block after the one before goes
    // on from it; a block asked for out of turn starts the scan anew there.
    virtual const BlockFacts& workOut(BlockFacts& scratch, std::uint32_t block) = 0;
};

}  // namespace hladiny
