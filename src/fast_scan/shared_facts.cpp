// SharedFacts: the ring of blocks worked out for the other lanes.
#include "fast_scan/shared_facts.h"

#include <stdexcept>
#include <utility>

namespace hladiny {

SharedFacts::SharedFacts(std::unique_ptr<BlockFactsSource> source, std::uint32_t blockSize,
                         std::uint32_t lanes)
    : source_(std::move(source)) {
    ring_.reserve(2 * std::size_t{lanes});
    for (std::uint32_t i = 0; i < 2 * lanes; ++i) ring_.emplace_back(blockSize);
}

void SharedFacts::prepare(const BlockRange& blocks) {
    std::lock_guard lock(mutex_);
    source_->prepare(blocks);
    nextToWorkOut_ = 0;
    for (Slot& slot : ring_) slot.block = -1;
}

const BlockFacts& SharedFacts::collect(BlockFacts& scratch, std::uint32_t block) {
    std::lock_guard lock(mutex_);
    for (; nextToWorkOut_ <= block; ++nextToWorkOut_) {
        if (nextToWorkOut_ == block) {
            ++nextToWorkOut_;
            return source_->workOut(scratch, block);
        }
        Slot& slot = ring_[nextToWorkOut_ % ring_.size()];
        // Collected long ago, when the caller keeps to its side (see the
        // header).
        if (slot.block >= 0) throw std::logic_error("block facts asked for out of order");
        slot.facts = &source_->workOut(slot.storage, nextToWorkOut_);
        slot.block = nextToWorkOut_;
    }
    // Worked out by another lane: facts in the slot's storage change places
    // with the lane's own, without a copy.
    Slot& slot = ring_[block % ring_.size()];
    if (slot.block != block) throw std::logic_error("block facts asked for out of order");
    slot.block = -1;
    if (slot.facts != &slot.storage) return *slot.facts;
    std::swap(scratch, slot.storage);
    return scratch;
}

}  // namespace hladiny
