// SharedFacts: one source of block facts for all the lanes of a scan, which
// it asks for every block in order.
//
// Lane l takes the blocks l, l + L, l + 2L, ... A source that must see the
// blocks one after another (GeneratedFacts, whose buckets of prefixes move
// on block by block) is shared: a lane that wants block b works out, under a
// lock, every block not yet worked out up to b, keeps those of the other
// lanes in a ring and takes its own. The facts cost a fraction of writing
// the lines, so a lane seldom finds the lock taken.
//
// The ring has a slot for 2L blocks, and a block is always taken from its
// slot before the slot is needed again: a lane asks for block b only after
// it has entered block b - L in the pipeline's ledger, which every block up
// to b - L - 1 entered before, each after its lane took it. So the blocks
// not yet taken lie between b - L + 1 and b - 1 when b is asked for, and
// working out blocks up to b refills only slots of blocks at or below
// b - 2L.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "fast_scan/block_facts.h"

namespace hladiny {

class SharedFacts {
public:
    // `source` is asked for blocks of `blockSize` in order, for at most
    // `lanes` lanes.
    SharedFacts(std::unique_ptr<BlockFactsSource> source, std::uint32_t blockSize, std::uint32_t lanes);

    // A source for one lane; it refers to this SharedFacts, which must
    // outlive it.
    std::unique_ptr<BlockFactsSource> laneSource();

private:
    class LaneSource;
    struct Slot {
        explicit Slot(std::uint32_t blockSize) : facts(blockSize) {}
        BlockFacts facts;
        std::int64_t block = -1;  // -1 once taken
    };

    void prepare(std::uint32_t passesBegin);
    const BlockFacts& take(BlockFacts& scratch, std::uint32_t first, const ScreenTable& table,
                           std::uint32_t passesBegin);

    std::mutex mutex_;
    std::unique_ptr<BlockFactsSource> source_;
    std::uint32_t blockSize_;
    std::vector<Slot> ring_;
    bool scanStarted_ = false;
    std::uint32_t passesBegin_ = 0;
    std::uint32_t nextBlock_ = 0;  // the next block to work out
};

}  // namespace hladiny
