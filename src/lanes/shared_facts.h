// SharedFacts: one source of block facts for all the lanes of a scan,
// which it asks for every block in order.
//
// Lane l takes the blocks l, l + L, l + 2L, ... The source must see the
// blocks one after another (GeneratedFacts, whose buckets move on block by
// block), so the blocks are worked out in order, one at a time, by
// whichever lane asks first: a lane that wants block b claims the next
// block to work out, and with its next move works it out: a block below b
// for its lane, kept in a ring, or b itself in place. Only one lane has the
// claim at a time, and it holds no lock while it works: the lock is held
// just to claim the next block and to hand it over. A lane that finds the
// claim another's is told to wait; it never waits here.
//
// The ring has a slot for 2L blocks, and a block must be collected from
// its slot before the slot is needed again. The caller keeps to that: a
// lane asks for block b only once every block up to b - L has been
// collected (the lanes' engine, lanes/lane_engine.h, asks once the lane's
// block b - L was counted, which every block before was earlier, each after
// its lane collected it). So the blocks not yet collected lie between
// b - L + 1 and b - 1 when b is asked for, and working out blocks up to b
// refills only slots of blocks at or below b - 2L. A slot that is still full
// when it would be refilled stops the scan with an error rather than lose a
// block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "annotated_mutex.h"
#include "block_facts/block_facts.h"

namespace hladiny {

class SharedFacts {
public:
    // `source` is asked for blocks of `blockSize` in order, for at most
    // `lanes` lanes: fewer where the ring's storage cannot be had for all
    // (lanes() says how many; none where not even one lane's).
    SharedFacts(std::unique_ptr<BlockFactsSource> source, std::uint32_t blockSize, std::uint32_t lanes);
    std::uint32_t lanes() const { return lanes_; }

    // Before each scan, with no lane running: the source prepared for it,
    // the ring empty. False where the source's memory cannot be had.
    [[nodiscard]] bool prepare(const BlockRange& blocks) HLADINY_EXCLUDES(mutex_);

    enum class Collected {
        kTaken,      // `facts` is the block's, worked out by another lane earlier
        kClaimed,    // the lane has the claim on the next block to work out
        kWorkedOut,  // the claimed block worked out: the lane's own (`facts` is set) or an earlier one
        kMustWait,   // another lane has the claim; nothing changed
    };

    // One move of lane `lane` towards the facts of block `block`, its own
    // BlockFacts being `scratch`; `facts` is set once they are there. Only
    // once every block up to block - L has been collected (see above). What
    // the source throws goes to the caller, and the scan must then end.
    Collected collect(std::uint32_t lane, BlockFacts& scratch, std::uint32_t block, const BlockFacts*& facts)
        HLADINY_EXCLUDES(mutex_);

private:
    struct Slot {
        explicit Slot(std::uint32_t blockSize) : storage(blockSize) {}
        BlockFacts storage;
        const BlockFacts* facts = nullptr;  // the storage, or where the source keeps them
        std::int64_t block = -1;            // -1 once collected
    };

    static constexpr std::int64_t kNoClaim = -1;

    Mutex mutex_;
    // The source, and the storage of the slot that a block for another lane
    // goes to, are used by the lane that has the claim, outside the lock.
    std::unique_ptr<BlockFactsSource> source_;
    std::uint32_t lanes_ = 0;  // two slots of the ring for each
    std::vector<Slot> ring_ HLADINY_GUARDED_BY(mutex_);
    std::uint32_t nextToWorkOut_ HLADINY_GUARDED_BY(mutex_) = 0;
    std::int64_t claimedBy_ HLADINY_GUARDED_BY(mutex_) = kNoClaim;  // the lane that works nextToWorkOut_ out
};

}  // namespace hladiny
