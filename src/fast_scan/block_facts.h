// BlockFacts: what the scan needs to know of a block of consecutive numbers
// before it writes their lines, found without writing anything.
//
// For every number: whether its pass screens it (the reliable-value line)
// and, for a number examined in full, whether it is abundant and whether it
// is a level. Kept as 64-bit words, bit j of word w for the number
// first + 64 w + j. The facts of a block depend on nothing written before
// it, so blocks can be worked out in any order and on any thread; only the
// level numbers in the lines need the count of the blocks before.
#pragma once

#include <cstdint>
#include <vector>

#include "classify/screen_table.h"

namespace hladiny {

struct BlockFacts {
    explicit BlockFacts(std::uint32_t blockSize)
        : screened(blockSize / 64), abundant(blockSize / 64), weird(blockSize / 64) {}

    std::uint32_t first = 0;  // the first number of the block
    std::uint32_t count = 0;  // numbers in the block
    std::vector<std::uint64_t> screened;  // screened at the head of its pass
    std::vector<std::uint64_t> abundant;  // examined in full and abundant
    std::vector<std::uint64_t> weird;     // of those, the levels
    std::int32_t levels = 0;
};

// Where the facts of a block come from. The scan works them out; a
// benchmark can hand over facts worked out beforehand.
class BlockFactsSource {
public:
    virtual ~BlockFactsSource() = default;
    // Before a scan whose passes begin at `passesBegin`, on the dialogue
    // thread: everything the source needs for it, allocated here (may throw
    // std::bad_alloc), so that the lanes allocate nothing.
    virtual void prepare(std::uint32_t passesBegin) { (void)passesBegin; }
    // The facts of the `count` numbers from `first` (count at most the block
    // size), when the scan's passes begin at `passesBegin`: worked out into
    // `scratch`, or found elsewhere.
    virtual const BlockFacts& find(BlockFacts& scratch, std::uint32_t first, std::uint32_t count,
                                   const ScreenTable& table, std::uint32_t passesBegin) = 0;
    // The source will be asked for every `lanes`-th block of the scan.
    virtual void takeEvery(std::uint32_t lanes) { (void)lanes; }
};

}  // namespace hladiny
