// SharedFacts: one source of block facts for all the lanes of a scan,
// which it asks for every block in order.
//
// Lane l takes the blocks l, l + L, l + 2L, ... The source must see the
// blocks one after another (GeneratedFacts, whose buckets of prefixes move
// on block by block), so a lane that wants block b works out, under a lock,
// every block not yet worked out up to b, keeps those of the other lanes in
// a ring and works its own out in place. The facts cost a fraction of
// writing the lines, so a lane seldom finds the lock taken.
//
// The ring has a slot for 2L blocks, and a block must be collected from
// its slot before the slot is needed again. The caller keeps to that: a
// lane asks for block b only once every block up to b - L has been
// collected (fast_scan/scan_pipeline.cpp asks after the lane's block b - L
// was counted, which every block before was earlier, each after its lane
// collected it). So the blocks not yet collected lie between b - L + 1 and
// b - 1 when b is asked for, and working out blocks up to b refills only
// slots of blocks at or below b - 2L. A slot that is still full when it
// would be refilled stops the scan with an error rather than lose a block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "block_facts/block_facts.h"

namespace hladiny {

class SharedFacts {
public:
    // `source` is asked for blocks of `blockSize` in order, for at most
    // `lanes` lanes. Allocates the ring (may throw std::bad_alloc).
    SharedFacts(std::unique_ptr<BlockFactsSource> source, std::uint32_t blockSize, std::uint32_t lanes);

    // Before each scan, on the dialogue thread: the source prepared for it
    // (may throw std::bad_alloc), the ring empty.
    void prepare(const BlockRange& blocks);

    // The facts of block `block`, for a lane whose own BlockFacts is
    // `scratch`: worked out there, or taken from the ring. Only once every
    // block up to block - L has been collected (see above).
    const BlockFacts& collect(BlockFacts& scratch, std::uint32_t block);

private:
    struct Slot {
        explicit Slot(std::uint32_t blockSize) : storage(blockSize) {}
        BlockFacts storage;
        const BlockFacts* facts = nullptr;  // the storage, or where the source keeps them
        std::int64_t block = -1;            // -1 once collected
    };

    std::mutex mutex_;
    std::unique_ptr<BlockFactsSource> source_;
    std::vector<Slot> ring_;
    std::uint32_t nextToWorkOut_ = 0;
};

}  // namespace hladiny
